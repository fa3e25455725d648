// Writes lists as spreadsheets save them in the Windows code page of their language, a few
// hundred rows each, for the character-set detection table of the reading scenario:
//   language_sources FOLDER
// Each file is FOLDER/<language>.csv, rows of a name, a town and a note, in CR LF lines; and
// FOLDER/western.csv holds numbered German, French and Swedish rows in turn, as a European
// firm's list does (uchardet names it ISO-8859-3, a set the library does not know).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/character_set.h"

namespace {

// Builds sample customer lists in UTF-8, converts each to a Windows code page and saves it as a
// CSV file. Each table entry gives a file stem, a code page name and word lists; row() picks from
// the lists by row number alone, so each run builds the same text. main() gathers a file's whole
// text in memory before write() encodes and saves it, and the first failure ends the run, leaving
// the files already written in place. The German, French and Swedish entries serve twice: for
// their own files and for the mixed list.
struct Language {
  const char* file;
  // Looked up by findCharacterSet; the set must have every character of the three lists, or
  // write() refuses the file.
  const char* set;
  // The lists may differ in length, since row() wraps each by its own size, but none may be empty,
  // as that would be a remainder by zero.
  std::vector<const char*> names, towns, notes;
};

// Order matters: main() takes entries 5, 6 and 7 by position as German, French and Swedish, so a
// new language belongs at the end. No text may hold a comma, a quote or a line break, because
// row() joins the fields without quoting.
const Language kLanguages[] = {
    {"polish",
     "Windows-1250",
     {"Łukasz Żółkiewski", "Małgorzata Wiśniewska", "Grzegorz Brzęczyszczykiewicz",
      "Agnieszka Kłos", "Józef Mączyński", "Bożena Ściborska", "Wojciech Źrebiec",
      "Elżbieta Dąbrowska"},
     {"Łódź", "Kraków", "Gdańsk", "Wrocław", "Poznań", "Białystok", "Bielsko-Biała", "Toruń"},
     {"Zadzwoni w przyszłym tygodniu", "Prosi o ofertę na sześć krzeseł", "Płaci zawsze przelewem",
      "Wolałby spotkanie w środę rano", "Zamówił dwa zestawy książek",
      "Nie odbiera telefonu po osiemnastej", "Przesyłka dotarła uszkodzona",
      "Jest zadowolony z ostatniej dostawy"}},
    {"czech",
     "Windows-1250",
     {"Jiří Dvořák", "Markéta Šťastná", "Tomáš Růžička", "Kateřina Nováková", "Zdeněk Čermák",
      "Božena Říhová", "Přemysl Kučera", "Věra Žáková"},
     {"Praha", "Brno", "Plzeň", "České Budějovice", "Ústí nad Labem", "Hradec Králové", "Olomouc",
      "Třebíč"},
     {"Zavolá příští týden", "Chce nabídku na šest židlí", "Platí vždy převodem",
      "Raději by se sešel ve středu ráno", "Objednal dvě sady knih",
      "Po šesté hodině telefon nebere", "Zásilka dorazila poškozená",
      "Je spokojený s poslední dodávkou"}},
    {"ukrainian",
     "Windows-1251",
     {"Олександр Шевченко", "Ганна Коваленко", "Юрій Бондаренко", "Ірина Ткаченко", "Євген Кравчук",
      "Оксана Мельник", "Богдан Їжакевич", "Світлана Поліщук"},
     {"Київ", "Львів", "Харків", "Одеса", "Дніпро", "Запоріжжя", "Івано-Франківськ", "Чернігів"},
     {"Зателефонує наступного тижня", "Просить пропозицію на шість стільців",
      "Завжди платить переказом", "Хотів би зустрітися в середу вранці",
      "Замовив два комплекти книжок", "Після шостої не відповідає на дзвінки",
      "Посилка прийшла пошкодженою", "Задоволений останньою поставкою"}},
    {"russian",
     "Windows-1251",
     {"Александр Иванов", "Екатерина Смирнова", "Дмитрий Кузнецов", "Ольга Попова",
      "Сергей Васильев", "Наталья Соколова", "Михаил Лебедев", "Татьяна Фёдорова"},
     {"Москва", "Санкт-Петербург", "Новосибирск", "Екатеринбург", "Казань", "Нижний Новгород",
      "Самара", "Ярославль"},
     {"Позвонит на следующей неделе", "Просит предложение на шесть стульев",
      "Всегда платит переводом", "Предпочёл бы встречу в среду утром", "Заказал два комплекта книг",
      "После шести не отвечает на звонки", "Посылка пришла повреждённой",
      "Доволен последней поставкой"}},
    {"bulgarian",
     "Windows-1251",
     {"Георги Димитров", "Мария Петрова", "Иван Стоянов", "Елена Николова", "Стефан Христов",
      "Йорданка Тодорова", "Калоян Ангелов", "Цветелина Жекова"},
     {"София", "Пловдив", "Варна", "Бургас", "Русе", "Стара Загора", "Велико Търново",
      "Благоевград"},
     {"Ще се обади следващата седмица", "Иска оферта за шест стола", "Винаги плаща по банков път",
      "Би предпочел среща в сряда сутринта", "Поръча два комплекта книги",
      "След шест часа не вдига телефона", "Пратката пристигна повредена",
      "Доволен е от последната доставка"}},
    {"german",
     "Windows-1252",
     {"Jürgen Müller", "Bärbel Schröder", "Günther Weiß", "Käthe Fuchs", "Jörg Böhm",
      "Ursula Häußler", "Tobias Krüger", "Sabine Groß"},
     {"München", "Köln", "Düsseldorf", "Nürnberg", "Lübeck", "Göttingen", "Würzburg",
      "Saarbrücken"},
     {"Ruft nächste Woche zurück", "Möchte ein Angebot für sechs Stühle",
      "Zahlt immer per Überweisung", "Hätte lieber einen Termin am Mittwoch früh",
      "Hat zwei Bücherpakete bestellt", "Geht nach achtzehn Uhr nicht ans Telefon",
      "Die Lieferung kam beschädigt an", "Ist mit der letzten Lieferung zufrieden"}},
    {"french",
     "Windows-1252",
     {"François Lefèvre", "Hélène Dubois", "Jérôme Garçon", "Cécile Rousseau", "Benoît Mercier",
      "Anaïs Lemaître", "Zoé Bérubé", "Joël Fournier"},
     {"Besançon", "Orléans", "Nîmes", "Saint-Étienne", "Angoulême", "Périgueux", "Montréal",
      "Châlons"},
     {"Rappellera la semaine prochaine", "Demande un devis pour six chaises",
      "Paie toujours par virement", "Préférerait un rendez-vous mercredi matin",
      "A commandé deux coffrets de livres", "Ne répond plus après dix-huit heures",
      "Le colis est arrivé abîmé", "Très satisfait de la dernière livraison"}},
    {"swedish",
     "Windows-1252",
     {"Åsa Öberg", "Björn Ängström", "Märta Sjöberg", "Göran Åkesson", "Ingrid Lindqvist",
      "Örjan Hägglund", "Sofia Ekström", "Pär Söderlund"},
     {"Göteborg", "Malmö", "Västerås", "Örebro", "Jönköping", "Linköping", "Umeå", "Gävle"},
     {"Ringer tillbaka nästa vecka", "Vill ha en offert på sex stolar",
      "Betalar alltid med överföring", "Föredrar ett möte på onsdag förmiddag",
      "Har beställt två paket böcker", "Svarar inte i telefon efter sex",
      "Försändelsen kom fram skadad", "Är nöjd med den senaste leveransen"}},
};

// With eight entries in each list, row() repeats only after 8 * 8 * 8 = 512 rows, so these 300 all
// differ. In the mixed list each of the three customers gets 100 rows.
constexpr std::size_t kRows = 300;

// Row i of language: a name, a town and a note, in UTF-8.
std::string row(const Language& language, std::size_t i) {
  // The steps 3 and 5 share no factor with 8, so each block of eight rows uses every entry once.
  // The divisions shift the pairing: row 1 takes name 1, town 3 and note 5; row 9 has the same
  // name and note but town (27 + 1) % 8 = 4; row 65 is back at town 3 with note (325 + 1) % 8 = 6.
  return std::string(language.names[i % language.names.size()]) + "," +
         language.towns[(i * 3 + i / 8) % language.towns.size()] + "," +
         language.notes[(i * 5 + i / 64) % language.notes.size()] + "\r\n";
}

// Encodes before opening the file, so text that does not fit the set leaves an older file at path
// untouched. It prints the reason itself; the caller only has to stop on false.
bool write(const std::string& path, const char* setName, const std::string& text) {
  const quillet::platform::CharacterSet* set = quillet::platform::findCharacterSet(setName);
  const quillet::platform::Converted bytes = quillet::platform::encodeFromUtf8(*set, text, false);
  if (!bytes.complete()) {
    std::fprintf(stderr, "%s: not all of it is in %s\n", path.c_str(), setName);
    return false;
  }
  // Binary mode, because text mode on Windows would add a second CR to the line ends already in
  // the text.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // fclose counts as part of the write: buffered bytes may go out only then, so a full disk can
  // first show there.
  if (file == nullptr ||
      std::fwrite(bytes.bytes.data(), 1, bytes.bytes.size(), file) != bytes.bytes.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when a file fails and 0 once all nine are written.
// FOLDER must exist already, since fopen creates no folders.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: language_sources FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::string western = "Name,Town,Note,Number\r\n";
  for (const Language& language : kLanguages) {
    std::string text = "Name,Town,Note\r\n";
    for (std::size_t i = 0; i < kRows; ++i) text += row(language, i);
    if (!write(folder + "/" + language.file + ".csv", language.set, text)) return 1;
  }
  // A German, a French and a Swedish customer in turn, each row numbered.
  auto customer = [](const Language& language, std::size_t note) {
    return std::string(language.names[0]) + "," + language.towns[0] + "," + language.notes[note];
  };
  // The chosen notes, like these names and towns, each hold letters beyond ASCII, so all three
  // text fields of a row depend on the code page.
  const std::string customers[] = {customer(kLanguages[5], 0), customer(kLanguages[6], 7),
                                   customer(kLanguages[7], 7)};
  for (std::size_t i = 0; i < kRows; ++i) {
    // Row 4 gives 4 % 3 = 1, the French customer, and ends in ",4". Only the number tells a
    // customer's rows apart.
    western += customers[i % 3] + "," + std::to_string(i) + "\r\n";
  }
  if (!write(folder + "/western.csv", "Windows-1252", western)) return 1;
  return 0;
}
