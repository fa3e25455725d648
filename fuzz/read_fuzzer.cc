// Opens arbitrary bytes as a database file and walks it with the reader's calls at sizes taken
// from the input. Every call must give one of its documented codes and keep its writes inside
// the caller's buffers (each buffer is allocated at exactly the size the call is told).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "api/qlt.h"
#include "api/quillet.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "text/utf8.h"

namespace {

using quillet::fuzz::scratchFolder;

constexpr char kUntouched = 'u';

struct Sizes {
  std::int32_t slotSize;
  std::int32_t slotCount;
  std::int32_t fieldCount;
  std::int32_t bufferSize;
  std::int32_t typeSize;
  std::uint32_t callForms;  // bit k: call k of the walk uses the packed form
};

Sizes takeSizes(FuzzedDataProvider& input) {
  Sizes sizes;
  sizes.slotSize = input.ConsumeIntegralInRange<std::int32_t>(-1, 1026);
  sizes.slotCount = input.ConsumeIntegralInRange<std::int32_t>(-1, 21);
  sizes.fieldCount = input.ConsumeIntegralInRange<std::int32_t>(-1, 21);
  sizes.bufferSize = input.ConsumeIntegralInRange<std::int32_t>(-1, 21 * 1025);
  sizes.typeSize = input.ConsumeIntegralInRange<std::int32_t>(-1, 1026);
  sizes.callForms = input.ConsumeIntegral<std::uint32_t>();
  return sizes;
}

bool holdsNul(const char* text, std::size_t width) {
  return std::memchr(text, 0, width) != nullptr;
}

bool untouched(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != kUntouched) return false;
  }
  return true;
}

// A caller's buffer of exactly size bytes (one byte when size is below 1, so that a call that
// must not write can be seen not to), filled with a mark.
std::unique_ptr<char[]> markedBuffer(std::int32_t size) {
  const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 1;
  auto buffer = std::make_unique<char[]>(bytes);
  std::memset(buffer.get(), kUntouched, bytes);
  return buffer;
}

bool slotArgumentsValid(const Sizes& sizes) {
  return sizes.slotCount >= 1 && sizes.slotCount <= QLT_MAX_FIELDS && sizes.slotSize >= 1 &&
         sizes.slotSize <= QLT_INFO_WIDTH;
}

std::int32_t slotCall(bool first, const Sizes& sizes) {
  const bool valid = slotArgumentsValid(sizes);
  const std::size_t slotBytes =
      valid ? static_cast<std::size_t>(sizes.slotCount) * static_cast<std::size_t>(sizes.slotSize)
            : 0;
  auto block = markedBuffer(static_cast<std::int32_t>(sizeof(RecordSlots) + slotBytes));
  auto* slots = reinterpret_cast<RecordSlots*>(block.get());
  slots->slotSize = sizes.slotSize;
  slots->slotCount = sizes.slotCount;
  const std::int32_t code = first ? QltDllGetFirstRecord(slots) : QltDllGetNextRecord(slots);
  char* slotArea = block.get() + sizeof(RecordSlots);
  switch (code) {
    case 0:
    case QLT_RECORD_DAMAGED:
    case QLT_RECORD_END:
      FUZZ_CHECK(valid);
      FUZZ_CHECK(code != QLT_RECORD_END || !first);
      for (std::int32_t i = 0; i < sizes.slotCount; ++i) {
        FUZZ_CHECK(holdsNul(QLT_SLOT(slots, i), static_cast<std::size_t>(sizes.slotSize)));
      }
      break;
    case QLT_RECORD_FIELD_COUNT:
    case QLT_RECORD_SLOT_SIZE:
    case QLT_RECORD_NONE:
      FUZZ_CHECK(code != QLT_RECORD_NONE || (first && valid));
      FUZZ_CHECK(code == QLT_RECORD_NONE || !valid);
      FUZZ_CHECK(untouched(slotArea, slotBytes));
      break;
    case QLT_RECORD_NO_CURRENT:
      FUZZ_CHECK(!first);
      FUZZ_CHECK(untouched(slotArea, slotBytes));
      break;
    default:
      FUZZ_CHECK(!"undocumented code from a slot call");
  }
  return code;
}

std::int32_t packedCall(bool first, const Sizes& sizes) {
  auto buffer = markedBuffer(sizes.bufferSize);
  const std::size_t bytes = sizes.bufferSize > 0 ? static_cast<std::size_t>(sizes.bufferSize) : 1;
  const std::int32_t code =
      first ? QltDllGetFirstRecordPacked(sizes.fieldCount, sizes.bufferSize, buffer.get())
            : QltDllGetNextRecordPacked(sizes.fieldCount, sizes.bufferSize, buffer.get());
  const bool validCount = sizes.fieldCount >= 1 && sizes.fieldCount <= QLT_MAX_FIELDS;
  switch (code) {
    case 0:
      FUZZ_CHECK(validCount && sizes.bufferSize >= 1);
      FUZZ_CHECK(holdsNul(buffer.get(), bytes));
      break;
    case QLT_RECORD_END:
      FUZZ_CHECK(!first);
      [[fallthrough]];
    case QLT_RECORD_DAMAGED:
    case QLT_RECORD_NONE:
      FUZZ_CHECK(validCount && sizes.bufferSize >= 1);
      FUZZ_CHECK(code != QLT_RECORD_NONE || first);
      FUZZ_CHECK(untouched(buffer.get(), bytes));
      break;
    case QLT_RECORD_FIELD_COUNT:
      FUZZ_CHECK(!validCount);
      FUZZ_CHECK(untouched(buffer.get(), bytes));
      break;
    case QLT_RECORD_NO_ROOM:
      FUZZ_CHECK(validCount && sizes.bufferSize < 1);
      FUZZ_CHECK(untouched(buffer.get(), bytes));
      break;
    case QLT_RECORD_NO_CURRENT:
      FUZZ_CHECK(!first);
      FUZZ_CHECK(untouched(buffer.get(), bytes));
      break;
    default:
      FUZZ_CHECK(!"undocumented code from a packed call");
  }
  return code;
}

std::int32_t recordCall(bool first, bool packed, const Sizes& sizes) {
  return packed ? packedCall(first, sizes) : slotCall(first, sizes);
}

void checkFieldTypes(const Sizes& sizes, bool open) {
  for (std::int32_t field = 0; field <= QLT_MAX_FIELDS + 1; ++field) {
    auto text = markedBuffer(sizes.typeSize);
    const std::int32_t code = QltDllGetOneFieldType(text.get(), sizes.typeSize, field);
    if (sizes.typeSize < 1) {
      FUZZ_CHECK(code == QLT_TYPE_NO_ROOM);
      FUZZ_CHECK(text[0] == kUntouched);
      continue;
    }
    FUZZ_CHECK(holdsNul(text.get(), static_cast<std::size_t>(sizes.typeSize)));
    switch (code) {
      case 0:
        FUZZ_CHECK(open && field >= 1 && field <= QLT_MAX_FIELDS);
        break;
      case QLT_TYPE_NONE:
        break;
      case QLT_TYPE_DAMAGED:
      case QLT_TYPE_BAD_FIELD:
        FUZZ_CHECK(open);
        FUZZ_CHECK(code == QLT_TYPE_DAMAGED || field < 1 || field > QLT_MAX_FIELDS);
        FUZZ_CHECK(text[0] == '\0');
        break;
      default:
        FUZZ_CHECK(!"undocumented code from QltDllGetOneFieldType");
    }
    if (!open) FUZZ_CHECK(code == QLT_TYPE_NONE);
  }
}

void checkHeader(const ImportHeader& header) {
  FUZZ_CHECK(header.labelCount >= 0 && header.labelCount <= QLT_MAX_FIELDS);
  FUZZ_CHECK(holdsNul(header.databaseName, sizeof header.databaseName));
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    FUZZ_CHECK(holdsNul(header.fieldLabels[i], QLT_LABEL_WIDTH));
    FUZZ_CHECK(holdsNul(header.fieldTypes[i], QLT_TYPE_WIDTH));
    FUZZ_CHECK(holdsNul(header.fieldLengths[i], QLT_LENGTH_WIDTH));
    if (i >= header.labelCount) FUZZ_CHECK(header.fieldLabels[i][0] == '\0');
  }
  FUZZ_CHECK(holdsNul(header.passwordDigest, sizeof header.passwordDigest));
  FUZZ_CHECK(holdsNul(header.infoText, sizeof header.infoText));
}

// With nothing open, first-record calls find no record, next-record calls no current one, and
// there is no type text.
void checkNothingOpen() {
  const Sizes sound{QLT_INFO_WIDTH, 1, 1, 64, 64, 0};
  FUZZ_CHECK(slotCall(true, sound) == QLT_RECORD_NONE);
  FUZZ_CHECK(slotCall(false, sound) == QLT_RECORD_NO_CURRENT);
  FUZZ_CHECK(packedCall(true, sound) == QLT_RECORD_NONE);
  FUZZ_CHECK(packedCall(false, sound) == QLT_RECORD_NO_CURRENT);
  checkFieldTypes(sound, false);
}

}  // namespace

// What the text interface's reader gives of the same bytes: every record's texts NUL-ended at
// their length, then the whole as comma-separated text, UTF-8 unless read raw; a set of no
// one byte a character (UTF-16) or one that holds fewer characters (Windows-1252) is chosen by
// the call forms' upper bits.
// A list of 65,535 entries naming one record of 20 texts of 64 KiB gives 85 GB, as it should;
// the walks stop after kEnough bytes, so that each input takes little time.
constexpr std::size_t kEnough = 256 << 10;

int QLT_CALL takeText(void* context, const char* bytes, std::uint32_t size) {
  auto& text = *static_cast<std::string*>(context);
  text.append(bytes, size);
  return text.size() < kEnough;
}

void checkTextInterface(const std::string& path, std::uint32_t forms) {
  const bool raw = (forms >> 8) & 1;
  const char* const sets[] = {"UTF-8", "UTF-16LE", "Windows-1252"};
  const char* set = sets[(forms >> 9) % 3];
  for (int pass = 0; pass < 2; ++pass) {
    qlt_read_options o;
    qlt_read_init(&o);
    o.path = path.c_str();
    o.raw = raw;
    o.device_encoding = (forms >> 11) & 1 ? "UTF-8" : nullptr;
    qlt_database* db = nullptr;
    qlt_report report;
    qlt_report_init(&report);
    const std::int32_t opened = qlt_open(&o, &db, &report);
    if (opened != QLT_OK) {
      FUZZ_CHECK(opened == QLT_REFUSED || opened == QLT_FAILED);
      FUZZ_CHECK(db == nullptr);
      return;
    }
    if (pass == 0) {
      qlt_record record{};
      record.size = sizeof record;
      std::int32_t status = QLT_OK;
      std::uint32_t number = 0;
      std::size_t given = 0;
      while (given < kEnough && (status = qlt_next_record(db, &record)) == QLT_OK) {
        FUZZ_CHECK(record.number == ++number);
        FUZZ_CHECK(record.count <= QLT_MAX_FIELDS);
        for (std::uint32_t i = 0; i < record.count; ++i) {
          FUZZ_CHECK(record.texts[i][record.lengths[i]] == '\0');
          given += record.lengths[i];
          FUZZ_CHECK(raw || quillet::text::isValidUtf8(
                                std::string_view(record.texts[i], record.lengths[i])));
        }
      }
      FUZZ_CHECK(given >= kEnough || status == QLT_END || status == QLT_FAILED);
    } else {
      std::string text;
      qlt_csv_options csv;
      qlt_csv_init(&csv);
      csv.encoding = set;
      csv.write = takeText;
      csv.context = &text;
      const std::int32_t written = qlt_write_csv(db, &csv, &report);
      FUZZ_CHECK(written == QLT_OK || written == QLT_INEXACT || written == QLT_REFUSED ||
                 written == QLT_FAILED);
      if (written == QLT_REFUSED) FUZZ_CHECK(text.empty());
      // The text stops only between pieces, which end between characters.
      if (!raw && set == sets[0]) FUZZ_CHECK(quillet::text::isValidUtf8(text));
    }
    qlt_close(db);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const Sizes sizes = takeSizes(input);
  const std::string path =
      scratchFolder().write("input.pdb", input.ConsumeRemainingBytesAsString());

  ImportHeader header;
  std::memset(&header, kUntouched, sizeof header);
  const std::int32_t opened = QltDllImportOpen(path.c_str(), &header);
  checkTextInterface(path, sizes.callForms);
  if (opened != 0) {
    FUZZ_CHECK(opened == QLT_OPEN_SHORT || opened == QLT_OPEN_LIST || opened == QLT_OPEN_CREATOR);
    FUZZ_CHECK(untouched(reinterpret_cast<const char*>(&header), sizeof header));
    checkNothingOpen();
    return 0;
  }
  checkHeader(header);
  checkFieldTypes(sizes, true);

  // The walk: a first-record call, then next-record calls until one fails; a record list holds
  // at most 65535 entries, so the walk cannot be longer.
  std::int32_t calls = 0;
  std::int32_t code = recordCall(true, sizes.callForms & 1, sizes);
  while (code == 0) {
    ++calls;
    FUZZ_CHECK(calls <= 65535);
    code = recordCall(false, (sizes.callForms >> (calls % 32)) & 1, sizes);
  }
  // Any failure ends the iteration.
  FUZZ_CHECK(recordCall(false, false, sizes) == QLT_RECORD_NO_CURRENT);
  FUZZ_CHECK(recordCall(false, true, sizes) == QLT_RECORD_NO_CURRENT);
  checkFieldTypes(sizes, true);

  FUZZ_CHECK(QltDllImportClose() == 0);
  checkNothingOpen();
  FUZZ_CHECK(QltDllImportClose() == 0);
  return 0;
}
