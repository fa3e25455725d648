#include "text/database_csv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "scan64/byte_search.h"
#include "scan64/masked_turned_copy.h"
#include "scan64/word_bytes.h"
#include "text/ascii_watch.h"
#include "text/csv_line.h"
#include "text/utf8.h"

namespace quillet::text {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
constexpr std::size_t kLongestLabel = QLT_LABEL_WIDTH - 1;

// Whether a cell holds a comma, a quote or a line break, which make it quoted; eight bytes at
// a time (the bytes past a short cell's end are zeros, which are none of those).
bool needsQuotes(std::string_view cell) {
  auto special = [](std::uint64_t word) {
    return (scan64::bytesEqualTo(word, ',') | scan64::bytesEqualTo(word, '"') |
            scan64::bytesEqualTo(word, '\r') | scan64::bytesEqualTo(word, '\n')) != 0;
  };
  const char* p = cell.data();
  std::size_t left = cell.size();
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (special(word)) return true;
  }
  for (; left > 0; ++p, --left) {
    if (*p == ',' || *p == '"' || *p == '\r' || *p == '\n') return true;
  }
  return false;
}

// The bytes from the first cell's start to the last one's end, when each cell follows the one
// before it with one byte between (a record's texts as read, each with its NUL); else nothing.
std::optional<std::string_view> together(std::span<const std::string_view> cells) {
  if (cells.empty() || cells.front().data() == nullptr) return std::nullopt;
  for (std::size_t i = 1; i < cells.size(); ++i) {
    // A cell of no text (nullptr) stands nowhere.
    if (cells[i].data() == nullptr ||
        cells[i].data() != cells[i - 1].data() + cells[i - 1].size() + 1) {
      return std::nullopt;
    }
  }
  return std::string_view(
      cells.front().data(),
      static_cast<std::size_t>(cells.back().data() + cells.back().size() - cells.front().data()));
}

// Why a record would not convert back into the same cells; empty when it would.
std::string recordTrouble(std::span<const std::string_view> fields, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (fields[i].find('\r') != std::string_view::npos) {
      return "field " + std::to_string(i + 1) +
             " holds a carriage return, which a conversion stores as a line feed";
    }
  }
  if (std::any_of(fields.begin() + static_cast<std::ptrdiff_t>(count), fields.end(),
                  [](std::string_view f) { return !f.empty(); })) {
    return "it holds more fields than the database has labels";
  }
  // A line cannot be longer than its cells, each quoted with every character doubled, and the
  // commas: most are far too short to reach the scanner's cut, and need not be made.
  std::size_t longest = count;
  for (std::size_t i = 0; i < count; ++i) longest += 2 * fields[i].size() + 2;
  if (longest + 1 < kMaxCsvLine) return {};
  const std::string line = csvLine(std::vector<std::string>(
      fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count)));
  if (line.size() > kMaxCsvLine) {
    return "its line has " + std::to_string(line.size()) + " characters, more than the " +
           std::to_string(kMaxCsvLine) + " of a line the conversion reads";
  }
  if (!readWhole(line)) {
    return "its line of " + std::to_string(line.size()) +
           " characters ends in a line break, which the conversion would take for the line's end";
  }
  return {};
}

std::string labelTrouble(std::string_view label, std::size_t number) {
  if (label.empty()) {
    char name[32];
    std::snprintf(name, sizeof name, "Field%.2zu", number);
    return std::string("is empty; a conversion names it ") + name;
  }
  if (label.size() > kLongestLabel) {
    return "has " + std::to_string(label.size()) + " characters, more than the " +
           std::to_string(kLongestLabel) + " a conversion takes for a label";
  }
  if (label.find('\r') != std::string_view::npos) {
    return "holds a carriage return, which a conversion stores as a line feed";
  }
  return {};
}

}  // namespace

DatabaseCsv::DatabaseCsv(const CsvForm& form, Sink sink, Note note)
    : form_(form), sink_(std::move(sink)), note_(std::move(note)) {
  utf8_ = form_.set == nullptr || form_.set == &platform::utf8Set();
  // What is held for the sink stays in this room unless a line is long: it is taken once, not
  // grown (and its pages faulted in again) as the first piece fills.
  out_.reserve(kPiece + kPiece / 16);
  if (form_.byteOrderMark && form_.set != nullptr) {
    take(platform::encodeFromUtf8(*form_.set, "\xEF\xBB\xBF", false).bytes);
  }
}

DatabaseCsv::~DatabaseCsv() = default;

void DatabaseCsv::note(const std::string& what) {
  faithful_ = false;
  if (note_) note_(what);
}

void DatabaseCsv::take(std::string_view bytes) {
  out_ += bytes;
  if (out_.size() >= kPiece) {
    if (!failed_ && !sink_(out_)) failed_ = true;
    out_.clear();
  }
}

bool DatabaseCsv::finish() {
  if (!out_.empty() && !failed_ && !sink_(out_)) failed_ = true;
  out_.clear();
  return !failed_;
}

void DatabaseCsv::labels(std::span<const std::string_view> labels) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string trouble = labelTrouble(labels[i], i + 1);
    if (!trouble.empty()) note("label " + std::to_string(i + 1) + " " + trouble);
  }
  row(labels, 0);
}

void DatabaseCsv::record(std::size_t number, std::span<const std::string_view> fields,
                         std::size_t fieldCount, std::uint32_t undecodable) {
  auto where = [number] { return "record " + std::to_string(number); };
  if (undecodable > 0) {
    note(where() + " holds bytes that are no " + form_.deviceName +
         " text; they are written as \\x escapes (give --device-encoding, or --raw)");
  }
  const std::string trouble = recordTrouble(fields, fieldCount);
  if (!trouble.empty()) note(where() + " cannot be written faithfully: " + trouble);
  row(fields.first(fieldCount), number);
}

bool DatabaseCsv::plainRecord(std::string_view texts, std::size_t textCount,
                              std::size_t fieldCount) {
  if (!utf8_ || fieldCount == 0 || textCount < fieldCount) return false;
  // The texts beyond the labels' fields must be empty: the last NULs, one for each.
  const std::size_t beyond = textCount - fieldCount;
  if (texts.size() < beyond ||
      texts.find_first_not_of('\0', texts.size() - beyond) != std::string_view::npos) {
    return false;
  }
  const std::string_view written = texts.substr(0, texts.size() - beyond);
  // A row of empty cells starts with a quoted one; a line that may be too long is measured.
  if (written.size() == fieldCount - 1) return false;
  const std::size_t textBytes = written.size() - (fieldCount - 1);
  if (fieldCount + 2 * textBytes + 2 * fieldCount + 1 >= kMaxCsvLine) return false;
  // One look finds the bytes that make a cell quoted or the record noted (a carriage return)
  // while the NULs between the texts become commas.
  const std::size_t start = out_.size();
  out_.resize(start + written.size());
  const bool copied =
      scan64::runsMaskedTurnedCopy()
          ? scan64::copyTurningWhereNoneMasked(written.data(), written.size(), out_.data() + start,
                                               '\0', ',', ',', '"', '\r', '\n')
          : scan64::copyTurningWhereNone(written.data(), written.size(), out_.data() + start, '\0',
                                         ',', ',', '"', '\r', '\n');
  if (!copied) {
    out_.resize(start);
    return false;
  }
  out_ += form_.lineFeeds ? "\n" : "\r\n";
  take({});
  return true;
}

// A text that goes out in a set other than UTF-8, checked that the set holds it.
void DatabaseCsv::checkHeld(std::string_view utf8, std::size_t number, std::size_t field) {
  const platform::Converted check = platform::encodeFromUtf8(*form_.set, utf8, false);
  if (!check.complete()) {
    const std::string where = number == 0 ? "the label row" : "record " + std::to_string(number);
    note(where + " field " + std::to_string(field) + " holds " +
         codePointName(codePointAt(utf8, check.failedAt)) + ", which " + form_.set->name +
         " cannot hold; it is written as \"?\" (give another --encoding)");
  }
}

void DatabaseCsv::row(std::span<const std::string_view> cells, std::size_t number) {
  const bool allEmpty =
      std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); });
  // UTF-8 goes straight to what is held for the sink; a line for another set is made first.
  std::string& line = utf8_ ? out_ : line_;
  if (!utf8_) line.clear();
  bool lineAscii = true;
  // Most rows hold no byte that makes a cell quoted, found by one look at all their cells.
  const std::optional<std::string_view> all = together(cells);
  const bool plain = all && !needsQuotes(*all);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    const std::string_view cell = cells[i];
    if (!utf8_ && !isAscii(cell)) {
      lineAscii = false;
      checkHeld(cell, number, i + 1);
    }
    if ((plain || !needsQuotes(cell)) && !(allEmpty && i == 0)) {
      line += cell;
      continue;
    }
    line += '"';
    for (const char c : cell) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += form_.lineFeeds ? "\n" : "\r\n";
  if (utf8_) {
    take({});
    return;
  }
  // ASCII goes out as it is in a set that keeps ASCII bytes; all else through the converter.
  if (lineAscii && form_.set->asciiTransparent) {
    take(line);
    return;
  }
  if (encoder_ == nullptr) encoder_ = std::make_unique<platform::Utf8Encoder>(*form_.set);
  take(encoder_->encode(line, true).bytes);
}

}  // namespace quillet::text
