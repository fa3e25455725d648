#include "text/decoded_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "scan64/byte_masks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::text {
namespace {

// No character of a set we know takes more bytes: fewer left at the end of a read may be a
// character cut short rather than bytes that are none.
constexpr std::size_t kLongestCharacter = 4;

// Whether the unit at i (unit bytes: 1, or 2 for UTF-16 in the order le says) is ASCII.
bool asciiUnit(std::string_view in, std::size_t i, std::size_t unit, bool le) {
  const auto first = static_cast<unsigned char>(in[i]);
  if (unit == 1) return first < 0x80;
  const auto second = static_cast<unsigned char>(in[i + 1]);
  const unsigned low = le ? first : second, high = le ? second : first;
  return high == 0 && low < 0x80;
}

// The line feeds in text, eight bytes at a time.
std::size_t lineFeedsIn(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  std::size_t count = 0;
  std::size_t i = 0;
  for (; text.size() - i >= 8; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t x = word ^ (kOnes * '\n');
    // A byte of x is zero where word holds a line feed: exactly those get their high bit.
    const std::uint64_t zero = ~(((x & ~kHigh) + ~kHigh) | x) & kHigh;
    // One bit a byte, summed into the top byte by the multiply.
    count += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == '\n';
  return count;
}

#if defined(__SSE2__)
// The units of a 16-byte load (Unit 1) or of two (Unit 2, in the order Le says) as 16 bytes,
// each unit below 0x80.
template <std::size_t Unit, bool Le>
__m128i asciiBytes(__m128i a, __m128i b) {
  if constexpr (Unit == 1) {
    return a;
  } else if constexpr (Le) {
    return _mm_packus_epi16(a, b);
  } else {
    return _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
  }
}

// The bits of a unit that is not ASCII, in every unit of a vector.
template <std::size_t Unit, bool Le>
__m128i notAsciiBits() {
  if constexpr (Unit == 1) return _mm_set1_epi8(static_cast<char>(0x80));
  return _mm_set1_epi16(static_cast<short>(Le ? 0xFF80 : 0x80FF));
}

// The ASCII units from in on, 64 bytes of them at a time, then 16 units at a time, written to
// o as bytes, their line feeds counted in feeds; stops before the first step that holds a unit
// that is no ASCII, or that the end of the text cuts. Gives where o ends; in moves past what
// was taken.
template <std::size_t Unit, bool Le>
char* copyAsciiBlocks(const char*& in, const char* end, char* o, scan64::LaneCounts& feeds) {
  const __m128i notAscii = notAsciiBits<Unit, Le>();
  const __m128i zero = _mm_setzero_si128(), lineFeed = _mm_set1_epi8('\n');
  const auto load = [](const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const auto ascii = [&](__m128i units) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(units, notAscii), zero)) == 0xFFFF;
  };
  const auto put = [&](__m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), bytes);
    feeds.add(_mm_cmpeq_epi8(bytes, lineFeed));
    o += 16;
  };
  while (end - in >= 64) {
    const __m128i a = load(in), b = load(in + 16), c = load(in + 32), d = load(in + 48);
    if (!ascii(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)))) break;
    if constexpr (Unit == 1) {
      put(a), put(b), put(c), put(d);
    } else {
      put(asciiBytes<Unit, Le>(a, b));
      put(asciiBytes<Unit, Le>(c, d));
    }
    in += 64;
  }
  while (end - in >= static_cast<std::ptrdiff_t>(16 * Unit)) {
    const __m128i a = load(in);
    const __m128i b = Unit == 1 ? zero : load(in + 16);
    if (!ascii(_mm_or_si128(a, b))) break;
    put(asciiBytes<Unit, Le>(a, b));
    in += 16 * Unit;
  }
  return o;
}
#endif

// The run of ASCII units that starts at i, written to out as bytes, its line feeds counted;
// gives where the run ends. In steps of many units where the target has SSE2: each is below
// 0x80, so packing them to bytes keeps them whole. out has room for the run and 16 bytes more.
std::size_t copyAsciiRun(std::string_view in, std::size_t i, std::size_t unit, bool le,
                         DecodedPiece& out, std::size_t& lineFeeds) {
  char* o = out.data.get() + out.size;
#if defined(__SSE2__)
  scan64::LaneCounts feeds;  // line feeds, counted in byte lanes
  const char* at = in.data() + i;
  const char* const end = in.data() + in.size();
  o = unit == 1 ? copyAsciiBlocks<1, true>(at, end, o, feeds)
      : le      ? copyAsciiBlocks<2, true>(at, end, o, feeds)
                : copyAsciiBlocks<2, false>(at, end, o, feeds);
  i = static_cast<std::size_t>(at - in.data());
  lineFeeds += feeds.total();
#endif
  for (; i + unit <= in.size() && asciiUnit(in, i, unit, le); i += unit) {
    const char c = in[unit == 1 || le ? i : i + 1];
    lineFeeds += c == '\n';
    *o++ = c;
  }
  out.size = static_cast<std::size_t>(o - out.data.get());
  return i;
}

}  // namespace

void DecodedPiece::reserve(std::size_t bytes) {
  if (bytes <= capacity) return;
  const std::size_t grown = std::max(bytes, 2 * capacity);
  auto larger = std::make_unique<char[]>(grown);
  if (size > 0) std::memcpy(larger.get(), data.get(), size);
  data = std::move(larger);
  capacity = grown;
}

void DecodedPiece::append(std::string_view bytes) {
  reserve(size + bytes.size());
  if (!bytes.empty()) std::memcpy(data.get() + size, bytes.data(), bytes.size());
  size += bytes.size();
}

namespace {

// The text of bytes in set as UTF-8 in out, as the decoder gives it, but with runs of ASCII
// passed through without it: in a set whose bytes below 0x80 are ASCII, and in UTF-16. Gives
// where a run the converter stops in fails in the whole text, or kComplete; the line feeds of
// the text are counted.
struct RunsDecoded {
  std::size_t failedAt = platform::Converted::kComplete;
  bool unavailable = false;
};
RunsDecoded decodeRuns(platform::Utf8Decoder& decoder, const platform::CharacterSet& set,
                       std::string_view in, DecodedPiece& out, std::size_t& lineFeeds) {
  const bool le = &set == &platform::utf16LeSet();
  const bool be = &set == &platform::utf16BeSet();
  out.size = 0;
  auto converted = [&](std::string_view part, std::size_t at) -> std::optional<RunsDecoded> {
    platform::Converted c = decoder.decode(part);
    if (c.unavailable) return RunsDecoded{0, true};
    out.append(c.bytes);
    lineFeeds += lineFeedsIn(c.bytes);
    if (!c.complete()) return RunsDecoded{at + c.failedAt, false};
    return std::nullopt;
  };
  if (!le && !be && !set.asciiTransparent) return converted(in, 0).value_or(RunsDecoded{});
  const std::size_t unit = le || be ? 2 : 1;
  std::size_t i = 0;
  while (i + unit <= in.size()) {
    out.reserve(out.size + (in.size() - i) / unit + 16);
    i = copyAsciiRun(in, i, unit, le, out, lineFeeds);
    std::size_t end = i;
    while (end + unit <= in.size() && !asciiUnit(in, end, unit, le)) end += unit;
    if (end == i) break;
    // A run cut by the end of the text may be a character cut short: the converter says so.
    if (end + unit > in.size()) end = in.size();
    if (const auto stopped = converted(in.substr(i, end - i), i)) return *stopped;
    i = end;
  }
  if (i < in.size()) return RunsDecoded{i, false};  // an odd byte of UTF-16 at the end
  return {};
}

}  // namespace

DecodedText::DecodedText(ByteSource& bytes, const SourceCoding& coding, std::size_t pieceSize)
    : bytes_(bytes), coding_(coding), pieceSize_(std::max<std::size_t>(pieceSize, 1)) {
  if (coding_.decodes()) decoder_ = std::make_unique<platform::Utf8Decoder>(*coding_.source);
  rewind();
}

DecodedText::~DecodedText() = default;

void DecodedText::rewind() {
  held_ = 0;
  pendingAt_ = static_cast<std::int64_t>(coding_.markLength);
  lineFeeds_ = 0;
  started_ = false;
  ended_ = false;
  problem_.reset();
  if (!bytes_.seek(pendingAt_)) stop("a read of it failed; check the disk");
}

std::string_view DecodedText::stop(std::string problem) {
  problem_ = std::move(problem);
  ended_ = true;
  return {};
}

std::string_view DecodedText::next() {
  for (;;) {
    if (ended_) return {};
    // The read buffer keeps its size from piece to piece: only held_ of its bytes count.
    std::string& into = coding_.decodes() ? pending_ : piece_;
    const std::size_t held = coding_.decodes() ? held_ : 0;
    if (into.size() < held + pieceSize_) into.resize(held + pieceSize_);
    const std::int64_t count = bytes_.read({into.data() + held, pieceSize_});
    if (count < 0) return stop("a read of it failed; check the disk");
    const std::size_t read = held + static_cast<std::size_t>(count);
    if (!coding_.decodes()) {
      if (count == 0) ended_ = true;
      return std::string_view(piece_).substr(0, read);
    }
    if (count == 0 && read == 0 && started_) {
      ended_ = true;
      return {};
    }
    // The first conversion runs even for an empty text, so that a set the system cannot
    // convert is found.
    started_ = true;
    const platform::CharacterSet& set = *coding_.source;
    const std::string_view bytes = std::string_view(pending_).substr(0, read);
    const RunsDecoded converted = decodeRuns(*decoder_, set, bytes, decoded_, lineFeeds_);
    if (converted.unavailable) {
      return stop(std::string("this system cannot convert ") + set.name +
                  "; give another --encoding");
    }
    if (converted.failedAt == platform::Converted::kComplete) {
      pendingAt_ += static_cast<std::int64_t>(read);
      held_ = 0;
    } else if (count == 0 || read - converted.failedAt >= kLongestCharacter) {
      return stop("the bytes at offset " +
                  std::to_string(pendingAt_ + static_cast<std::int64_t>(converted.failedAt)) +
                  " (line " + std::to_string(lineFeeds_ + 1) + ") are no " + set.name +
                  " text; give the source's character set with --encoding");
    } else {
      held_ = read - converted.failedAt;
      std::memmove(pending_.data(), pending_.data() + converted.failedAt, held_);
      pendingAt_ += static_cast<std::int64_t>(converted.failedAt);
    }
    if (count == 0) ended_ = true;
    if (decoded_.size > 0) return {decoded_.data.get(), decoded_.size};
  }
}

}  // namespace quillet::text
