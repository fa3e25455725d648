#include "text/decoded_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::text {
namespace {

// No character of a set we know takes more bytes: fewer left at the end of a read may be a
// character cut short rather than bytes that are none.
constexpr std::size_t kLongestCharacter = 4;

// Where the run of ASCII units that starts at i ends, in units of unit bytes (1, or 2 for
// UTF-16 in the order le says): 16 bytes at a time where the target has SSE2.
std::size_t asciiRunEnd(std::string_view in, std::size_t i, std::size_t unit, bool le) {
#if defined(__SSE2__)
  const __m128i notAscii = unit == 1 ? _mm_set1_epi8(static_cast<char>(0x80))
                                     : _mm_set1_epi16(static_cast<short>(le ? 0xFF80 : 0x80FF));
  while (in.size() - i >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.data() + i));
    const __m128i bad = _mm_and_si128(block, notAscii);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) != 0xFFFF) break;
    i += 16;
  }
#endif
  for (; i + unit <= in.size(); i += unit) {
    const auto first = static_cast<unsigned char>(in[i]);
    if (unit == 1) {
      if (first >= 0x80) break;
      continue;
    }
    const auto second = static_cast<unsigned char>(in[i + 1]);
    const unsigned low = le ? first : second, high = le ? second : first;
    if (high != 0 || low >= 0x80) break;
  }
  return i;
}

// The ASCII units of in[from, to) appended to out as bytes.
void appendAscii(std::string_view in, std::size_t from, std::size_t to, std::size_t unit, bool le,
                 std::string& out) {
  if (unit == 1) {
    out.append(in.data() + from, to - from);
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + (to - from) / 2);
  char* o = out.data() + at;
  std::size_t i = from;
#if defined(__SSE2__)
  // Sixteen units at a time: each is below 0x80, so packing them to bytes keeps them whole.
  for (; to - i >= 32; i += 32, o += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.data() + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.data() + i + 16));
    if (!le) {
      a = _mm_srli_epi16(a, 8);
      b = _mm_srli_epi16(b, 8);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
  }
#endif
  for (i += le ? 0 : 1; i < to; i += 2) *o++ = in[i];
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

// The text of bytes in set as UTF-8, as the decoder gives it, but with runs of ASCII passed
// through without it: in a set whose bytes below 0x80 are ASCII, and in UTF-16. A run the
// converter stops in gives the offset of its failure in the whole text.
platform::Converted decodeRuns(platform::Utf8Decoder& decoder, const platform::CharacterSet& set,
                               std::string_view in) {
  const bool le = &set == &platform::utf16LeSet();
  const bool be = &set == &platform::utf16BeSet();
  if (!le && !be && !set.asciiTransparent) return decoder.decode(in);
  const std::size_t unit = le || be ? 2 : 1;
  platform::Converted out;
  out.bytes.reserve(in.size() / unit + 16);
  std::size_t i = 0;
  while (i + unit <= in.size()) {
    const std::size_t ascii = asciiRunEnd(in, i, unit, le);
    appendAscii(in, i, ascii, unit, le, out.bytes);
    i = ascii;
    std::size_t end = i;
    while (end + unit <= in.size() && asciiRunEnd(in, end, unit, le) == end) end += unit;
    if (end == i) break;
    // A run cut by the end of the text may be a character cut short: the converter says so.
    if (end + unit > in.size()) end = in.size();
    platform::Converted part = decoder.decode(in.substr(i, end - i));
    if (part.unavailable) return part;
    out.bytes += part.bytes;
    if (!part.complete()) {
      out.failedAt = i + part.failedAt;
      return out;
    }
    i = end;
  }
  if (i < in.size()) out.failedAt = i;  // an odd byte of UTF-16 at the end
  return out;
}

}  // namespace

DecodedText::DecodedText(ByteSource& bytes, const SourceCoding& coding, std::size_t pieceSize)
    : bytes_(bytes), coding_(coding), pieceSize_(std::max<std::size_t>(pieceSize, 1)) {
  if (coding_.decodes()) decoder_ = std::make_unique<platform::Utf8Decoder>(*coding_.source);
  rewind();
}

DecodedText::~DecodedText() = default;

void DecodedText::rewind() {
  pending_.clear();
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
    const std::size_t held = pending_.size();
    std::string& into = coding_.decodes() ? pending_ : piece_;
    into.resize(held + pieceSize_);
    const std::int64_t count = bytes_.read({into.data() + held, pieceSize_});
    if (count < 0) return stop("a read of it failed; check the disk");
    into.resize(held + static_cast<std::size_t>(count));
    if (!coding_.decodes()) {
      if (count == 0) ended_ = true;
      return piece_;
    }
    if (count == 0 && pending_.empty() && started_) {
      ended_ = true;
      return {};
    }
    // The first conversion runs even for an empty text, so that a set the system cannot
    // convert is found.
    started_ = true;
    const platform::CharacterSet& set = *coding_.source;
    platform::Converted converted = decodeRuns(*decoder_, set, pending_);
    if (converted.unavailable) {
      return stop(std::string("this system cannot convert ") + set.name +
                  "; give another --encoding");
    }
    lineFeeds_ += lineFeedsIn(converted.bytes);
    if (converted.complete()) {
      pendingAt_ += static_cast<std::int64_t>(pending_.size());
      pending_.clear();
    } else if (count == 0 || pending_.size() - converted.failedAt >= kLongestCharacter) {
      return stop("the bytes at offset " +
                  std::to_string(pendingAt_ + static_cast<std::int64_t>(converted.failedAt)) +
                  " (line " + std::to_string(lineFeeds_ + 1) + ") are no " + set.name +
                  " text; give the source's character set with --encoding");
    } else {
      pending_.erase(0, converted.failedAt);
      pendingAt_ += static_cast<std::int64_t>(converted.failedAt);
    }
    if (count == 0) ended_ = true;
    if (!converted.bytes.empty()) {
      piece_ = std::move(converted.bytes);
      return piece_;
    }
  }
}

}  // namespace quillet::text
