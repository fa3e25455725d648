#include "bench/workloads.h"

#include <cstdint>

namespace quillet::bench {
namespace {

constexpr int kFields = 20;

// A small generator of our own (splitmix64), so that the texts do not depend on the standard
// library's distributions, which differ between implementations.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // A number from low to high, both included.
  std::size_t between(std::size_t low, std::size_t high) {
    return low + static_cast<std::size_t>(next() % (high - low + 1));
  }

  char letter() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    return kLetters[next() % (sizeof kLetters - 1)];
  }

  void appendWord(std::string& out, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) out += letter();
  }

 private:
  std::uint64_t state_;
};

void appendPlainLine(std::string& out, Random& random) {
  for (int f = 0; f < kFields; ++f) {
    if (f > 0) out += ',';
    random.appendWord(out, random.between(6, 10));
  }
}

// Each field is quoted; inside, words alternate with doubled quotes and commas, so the scanner
// un-doubles several quotes and passes over several commas in every field.
void appendQuotedLine(std::string& out, Random& random) {
  for (int f = 0; f < kFields; ++f) {
    if (f > 0) out += ',';
    out += '"';
    for (int piece = 0; piece < 4; ++piece) {
      random.appendWord(out, random.between(2, 4));
      out += (random.next() & 1) ? "\"\"" : ",";
    }
    out += '"';
  }
}

// 20 fields of 999 characters: 19,999 characters before the line end.
void appendLongLine(std::string& out, Random& random) {
  for (int f = 0; f < kFields; ++f) {
    if (f > 0) out += ',';
    random.appendWord(out, 999);
  }
}

}  // namespace

const char* sourceName(SourceKind kind) {
  switch (kind) {
    case SourceKind::kPlain:
      return "plain";
    case SourceKind::kQuoted:
      return "quoted";
    case SourceKind::kLongLines:
      return "long-lines";
  }
  return "?";
}

std::size_t fullLineCount(SourceKind kind) {
  switch (kind) {
    case SourceKind::kPlain:
      return 65531;
    case SourceKind::kQuoted:
      return 20000;
    case SourceKind::kLongLines:
      return 2000;
  }
  return 0;
}

std::string makeSource(SourceKind kind, std::size_t lineCount) {
  Random random(0x5157494C4C4554ULL + static_cast<std::uint64_t>(kind));
  std::string out;
  for (std::size_t line = 0; line < lineCount; ++line) {
    switch (kind) {
      case SourceKind::kPlain:
        appendPlainLine(out, random);
        break;
      case SourceKind::kQuoted:
        appendQuotedLine(out, random);
        break;
      case SourceKind::kLongLines:
        appendLongLine(out, random);
        break;
    }
    out += "\r\n";
  }
  return out;
}

std::string withLineFeeds(const std::string& source) {
  std::string out;
  out.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
    out += source[i];
  }
  return out;
}

std::string inUtf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  out.reserve(2 + 2 * ascii.size());
  for (const char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

}  // namespace quillet::bench
