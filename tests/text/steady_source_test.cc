// `quillet convert` reads its source in several passes and converts what they checked: a source
// that changes between them is found, whatever pass it changes after, and the source the
// library reads itself is found changed by its status.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/character_set.h"
#include "platform/file.h"
#include "tests/support/scratch_dir.h"
#include "tests/text/form_text.h"
#include "text/byte_source.h"
#include "text/decoded_text.h"
#include "text/dialect_reader.h"
#include "text/library_form.h"
#include "text/running_hash.h"
#include "text/source_text.h"
#include "text/steady_bytes.h"

namespace {

namespace text = quillet::text;
namespace platform = quillet::platform;

std::uint64_t hashOf(std::string_view bytes, std::size_t pieceSize) {
  text::RunningHash hash;
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
    hash.add(bytes.substr(at, pieceSize));
  return hash.value();
}

TEST(SteadySourceTest, TheHashIsTheSameHoweverTheBytesAreCutAndOtherForOtherBytes) {
  const std::string text = "Name,City\r\nAnn,K\xC3\xB6ln\r\nBob,Graz\r\n";
  const std::uint64_t whole = hashOf(text, text.size());
  // A short text, and texts long enough for whole rounds of every lane, cut everywhere.
  std::string rows = text;
  while (rows.size() < 300) rows += "Cid,Wien\r\n";
  for (const std::string& bytes : {text, rows, rows.substr(0, 257)}) {
    for (std::size_t piece = 1; piece < bytes.size(); ++piece) {
      EXPECT_EQ(hashOf(bytes, piece), hashOf(bytes, bytes.size()))
          << bytes.size() << " bytes in pieces of " << piece;
    }
  }
  // A text long enough for the rounds a vector takes where the processor has one, cut in
  // pieces that take them, take some and take none: all give the hash of the words one by one.
  std::string longRows = rows;
  while (longRows.size() < 5000) longRows += "Dora,Linz\r\n";
  for (const std::size_t piece : {1, 7, 64, 511, 512, 513, 1000, 4096}) {
    EXPECT_EQ(hashOf(longRows, piece), hashOf(longRows, longRows.size())) << "pieces of " << piece;
  }
  for (std::size_t at = 600; at < 4000; at += 509) {
    std::string changed = longRows;
    changed[at] ^= 0x01;
    EXPECT_NE(hashOf(changed, changed.size()), hashOf(longRows, longRows.size()))
        << "byte " << at << " changed";
  }
  // One byte changed in each word of a round of the long text.
  for (std::size_t at = 128; at < 192; at += 8) {
    std::string changed = rows;
    changed[at] ^= 0x20;
    EXPECT_NE(hashOf(changed, 7), hashOf(rows, rows.size())) << "byte " << at << " changed";
  }
  struct Other {
    const char* name;
    std::string bytes;
  };
  const Other others[] = {
      {"one byte changed", "Name,City\r\nAnn,K\xC3\xB6ln\r\nBob,Graz\r\r"},
      {"two bytes swapped", "Name,City\r\nAnn,K\xC3\xB6ln\r\nBbo,Graz\r\n"},
      {"a byte more", text + ","},
      {"a zero byte more", text + std::string(1, '\0')},
      {"a byte less", text.substr(0, text.size() - 1)},
      {"empty", ""},
  };
  for (const Other& other : others) {
    EXPECT_NE(hashOf(other.bytes, 3), whole) << other.name;
  }
}

// Bytes in memory with a file's status, replaced by other bytes once the end has been read a
// given number of times: a file written to between the passes over it.
class ChangingBytes : public text::ByteSource {
 public:
  ChangingBytes(std::string before, std::string after, int changeAtEnd, bool touch)
      : text_(std::move(before)),
        after_(std::move(after)),
        changeAtEnd_(changeAtEnd),
        touch_(touch) {}
  bool seek(std::int64_t position) override {
    at_ = std::min(text_.size(), static_cast<std::size_t>(position));
    return true;
  }
  std::int64_t read(std::span<char> into) override {
    const std::size_t count = std::min(into.size(), text_.size() - at_);
    std::memcpy(into.data(), text_.data() + at_, count);
    at_ += count;
    if (count == 0 && !into.empty() && ++ends_ == changeAtEnd_) {
      text_ = after_;
      if (touch_) ++status_.changed;
    }
    return static_cast<std::int64_t>(count);
  }
  std::optional<platform::FileStatus> status() const override { return status_; }
  int ends() const { return ends_; }

 private:
  std::string text_, after_;
  int changeAtEnd_;
  bool touch_;  // the change shows in the status, as a write does
  platform::FileStatus status_{{1, 2}, 0, 0, 0};
  std::size_t at_ = 0;
  int ends_ = 0;
};

enum class Result { converted, refused, changed };

std::ostream& operator<<(std::ostream& out, Result r) {
  return out << (r == Result::converted ? "converted"
                 : r == Result::refused ? "refused"
                                        : "changed");
}

struct Case {
  const char* name;
  std::string before, after;
  const char* encoding;  // --encoding, none when null
  const char* columns;   // --columns, none when null
  bool touch;
};

// The passes of `quillet convert` before the library, each followed by its check of the source:
// what the tool would do with it.
Result convert(text::ByteSource& source, const Case& c) {
  text::SteadyBytes bytes(source);
  const std::size_t pieceSize = 5;
  const platform::CharacterSet& device = *platform::findCharacterSet("Windows-1252");
  const platform::CharacterSet* given =
      c.encoding ? platform::findCharacterSet(c.encoding) : nullptr;
  auto examined = text::examineSource(bytes, given, device, pieceSize);
  if (bytes.changed()) return Result::changed;
  if (std::holds_alternative<std::string>(examined)) return Result::refused;
  const text::SourceCoding& coding = std::get<text::SourceCoding>(examined);
  text::DecodedText text(bytes, coding, pieceSize);
  auto result = [&](Result otherwise) {
    return bytes.changed() ? Result::changed : text.problem() ? Result::refused : otherwise;
  };
  text::SourceForm form;
  form.stream = &text;
  form.separator = text::detectSeparator(text);
  form.textSet = coding.textSet;
  form.device = &device;
  form.unconverted = coding.unconverted;
  form.hadByteOrderMark = coding.markLength > 0;
  text::FormSettings settings;
  settings.labels = text::LabelSource::firstLine;
  if (c.columns) settings.columns = c.columns;
  const text::FormPlan plan = text::planForm(form, settings);
  if (result(Result::converted) != Result::converted) return result(Result::converted);
  if (!plan.refusals.empty()) return Result::refused;
  if (plan.direct) return Result::converted;
  quillet::test::formText(form, settings, plan);
  return result(Result::converted);
}

std::string utf16Le(std::string_view ascii) {
  std::string out;
  for (const char c : ascii) out += std::string{c, '\0'};
  return out;
}

TEST(SteadySourceTest, AChangeAfterAnyPassIsFoundBeforeTheSourceIsConverted) {
  const Case cases[] = {
      {"a column added to a row of a source in the library's form", "a,b\r\n1,2\r\n",
       "a,b\r\n1,2,3\r\n", nullptr, nullptr, false},
      {"one byte changed, the size and times kept", "a,b\r\n1,2\r\n", "a,b\r\n1,3\r\n", nullptr,
       nullptr, false},
      {"a row made longer in a source that is copied", "a,b\n1,2\n",
       "a,b\n1," + std::string(30000, 'x') + "\n", nullptr, nullptr, false},
      {"rows cut off", "a,b\n1,2\n3,4\n", "a,b\n1,2\n", nullptr, nullptr, false},
      {"blank rows added after the last row copied", "a,b\n1,2\n", "a,b\n1,2\n\n\n", nullptr,
       nullptr, false},
      {"a row added to UTF-16", "\xFF\xFE" + utf16Le("a,b\r\n1,2\r\n"),
       "\xFF\xFE" + utf16Le("a,b\r\n1,2\r\n3,4\r\n"), nullptr, nullptr, false},
      {"UTF-8 made Windows-1252", "a,b\n\xC3\xB6,2\n", "a,b\n\xF6,2\n", nullptr, nullptr, false},
      {"a byte-order mark put before a source said to be Windows-1252", "a,b\r\n1,2\r\n",
       "\xEF\xBB\xBF"
       "a,b\r\n1,2\r\n",
       "Windows-1252", nullptr, false},
      {"a column added with --columns", "a,b,c\n1,2,3\n", "a,b,c,d\n1,2,3,4\n", nullptr, "c,a",
       false},
      {"the same bytes written again", "a,b\r\n1,2\r\n", "a,b\r\n1,2\r\n", nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangingBytes steady(c.before, c.before, 0, false);
    ASSERT_EQ(convert(steady, c), Result::converted);
    const int passes = steady.ends();
    ASSERT_GE(passes, 2);
    // A change after the last pass is the library's to see (the status check before it reads).
    for (int after = 1; after < passes; ++after) {
      ChangingBytes changing(c.before, c.after, after, c.touch);
      EXPECT_EQ(convert(changing, c), Result::changed) << "changed after pass " << after;
    }
  }
}

TEST(SteadySourceTest, TheSourceTheLibraryReadsIsFoundChangedByItsStatus) {
  using Change = void (*)(const quillet::test::ScratchDir&, const std::string&);
  struct StatusCase {
    const char* name;
    Change change;
    bool same;
  };
  const StatusCase cases[] = {
      {"left alone", [](const quillet::test::ScratchDir&, const std::string&) {}, true},
      {"read again",
       [](const quillet::test::ScratchDir&, const std::string& path) {
         (void)quillet::test::readFile(path);
       },
       true},
      {"a row appended",
       [](const quillet::test::ScratchDir&, const std::string& path) {
         quillet::test::writeFile(path, "a,b\r\n1,2\r\n3,4\r\n");
       },
       false},
      {"cut short",
       [](const quillet::test::ScratchDir&, const std::string& path) {
         quillet::test::writeFile(path, "a,b\r\n");
       },
       false},
      {"a byte changed, its time set later",
       [](const quillet::test::ScratchDir&, const std::string& path) {
         const auto time = std::filesystem::last_write_time(path);
         quillet::test::writeFile(path, "a,b\r\n1,3\r\n");
         std::filesystem::last_write_time(path, time + std::chrono::seconds(5));
       },
       false},
      {"another file with the same bytes put in its place",
       [](const quillet::test::ScratchDir& scratch, const std::string& path) {
         std::filesystem::rename(scratch.write("other.csv", "a,b\r\n1,2\r\n"), path);
       },
       false},
      {"removed",
       [](const quillet::test::ScratchDir&, const std::string& path) {
         std::filesystem::remove(path);
       },
       false},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    quillet::test::ScratchDir scratch;
    const std::string path = scratch.write("source.csv", "a,b\r\n1,2\r\n");
    std::optional<platform::FileStatus> seen;
    {
      const platform::File file = platform::File::openRead(path.c_str());
      seen = file.status();
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->size, 10);
    c.change(scratch, path);
    EXPECT_EQ(text::stillAsSeen(path.c_str(), *seen), c.same);
  }
}

}  // namespace
