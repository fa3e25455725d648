#include "import/masked_slot_walk.h"

#include <algorithm>
#include <cstring>

#include "import/masked_target.h"

namespace quillet::import {

#if defined(QUILLET_HAS_MASKED_TARGET)
namespace {

constexpr std::ptrdiff_t kBlock = 64;
// The longest text a quick copy takes: one 16-byte load and a masked store.
constexpr std::size_t kShort = 15;
// The bytes a quick copy may read from a text's start.
constexpr std::ptrdiff_t kCopyReach = 16;
// The first bytes of a record whose NULs are found before any text is copied: their places fit
// a byte each.
constexpr std::ptrdiff_t kGathered = 4 * kBlock;

// A mask kept in a general register: moving it between mask and general registers for every
// text would lengthen the chain from one text to the next.
inline std::uint64_t inRegister(std::uint64_t mask) {
  asm("" : "+r"(mask));
  return mask;
}

// The NULs of the 64 bytes at block as a mask, bit k for byte k. Only the bytes before end are
// read (a masked load does not touch the others), and only they can match.
QUILLET_MASKED inline std::uint64_t nulsOf(const char* block, const char* end) {
  if (end - block >= kBlock) {
    const __m512i bytes = _mm512_loadu_si512(block);
    return inRegister(_cvtmask64_u64(_mm512_testn_epi8_mask(bytes, bytes)));
  }
  const std::uint64_t inside = _bzhi_u64(~0ULL, static_cast<unsigned>(end - block));
  const __m512i bytes = _mm512_maskz_loadu_epi8(inside, block);
  return inRegister(_cvtmask64_u64(_mm512_mask_testn_epi8_mask(inside, bytes, bytes)));
}

// Copies the n + 1 bytes from[0..n] (n <= kShort, kCopyReach bytes readable at from) with a
// masked store, which touches no other byte of to: the slot's bytes after them are neither read
// nor written.
QUILLET_MASKED inline void copyShort(char* to, const char* from, std::size_t n) {
  const auto taken = static_cast<__mmask16>(_bzhi_u32(~0U, static_cast<unsigned>(n + 1)));
  _mm_mask_storeu_epi8(to, taken, _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

// Copies the n bytes at from (all readable) to to, touching no other byte of to: 64 at a time,
// the last ones with a masked load and store.
QUILLET_MASKED inline void copyMasked(char* to, const char* from, std::size_t n) {
  for (; n > static_cast<std::size_t>(kBlock); n -= kBlock, from += kBlock, to += kBlock) {
    _mm512_storeu_si512(to, _mm512_loadu_si512(from));
  }
  const std::uint64_t taken = _bzhi_u64(~0ULL, static_cast<unsigned>(n));
  _mm512_mask_storeu_epi8(to, taken, _mm512_maskz_loadu_epi8(taken, from));
}

// The walk from the index byte at next, field i on, reading nothing past the buffer. The texts
// of a record follow one another, so each NUL is the lowest bit left in the mask of its block,
// and one mask serves every text that ends in that block. The first block starts at next, whose
// bit is taken out: field 0's index byte is a NUL, and every later one that matches is none.
QUILLET_MASKED SlotsTaken walkOn(const char* begin, const char* end, const char* next,
                                 std::int32_t i, char* first, std::size_t size,
                                 std::int32_t count) {
  const auto taken = [begin, &next, &i](bool otherIndex, bool cut) {
    return SlotsTaken{static_cast<std::size_t>(next - begin), i, otherIndex, cut};
  };
  if (next == end || i >= count) return taken(false, false);
  // Texts shorter than this fit their slot and may take the quick copy.
  const std::size_t quick = std::min(size, kShort + 1);
  const char* block = next;
  std::uint64_t nuls = nulsOf(block, end) & ~1ULL;
  for (char* slot = first + static_cast<std::size_t>(i) * size; i < count; ++i, slot += size) {
    if (next == end) break;
    if (static_cast<unsigned char>(*next) != i) {
      ++next;
      return taken(true, false);
    }
    const char* text = next + 1;
    while (nuls == 0) {
      block += kBlock;
      // A text with no NUL in the size bytes from its start is cut to its slot here: the bytes
      // up to block, all in the buffer, hold none.
      if (block - text >= static_cast<std::ptrdiff_t>(size) && block <= end) {
        copyMasked(slot, text, size - 1);
        slot[size - 1] = '\0';
        next = text + (size - 1);
        return taken(false, true);
      }
      if (block >= end) return taken(false, false);
      nuls = nulsOf(block, end);
    }
    const char* nul = block + _tzcnt_u64(nuls);
    const auto length = static_cast<std::size_t>(nul - text);
    if (length < quick && end - text >= kCopyReach) {
      copyShort(slot, text, length);
    } else {
      if (length >= size) break;
      copyMasked(slot, text, length + 1);
    }
    next = nul + 1;
    nuls = _blsr_u64(nuls);
  }
  return taken(false, false);
}

}  // namespace

bool runsMaskedSlotWalk() { return runsMaskedTarget(); }

// Most records are short texts within their first kGathered bytes. Their NULs are found first,
// all at once: the places of the NULs of each block, packed in order (VBMI2's compress), make a
// list of where each text ends. The texts are then copied one after another, with no branch on
// where a block ends, which texts of varied lengths would often mispredict. The walk goes on
// carefully from the first text that is long or ends past those bytes.
QUILLET_MASKED SlotsTaken walkMaskedSlots(std::span<const char> bytes, char* first,
                                          std::size_t size, std::int32_t count) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  if (begin == end || count <= 0) return {};
  std::int32_t i = 0;
  unsigned text = 1;  // where the next text starts, from begin; its index byte stands before it
  if (end - begin >= kGathered + kCopyReach) {
    // Room for the last block's places stored whole after all those before.
    alignas(64) unsigned char nulAt[kGathered + kBlock];
    const __m512i places = _mm512_load_si512(kBlockPlaces);
    unsigned found = 0;
    for (int k = 0; k < kGathered / kBlock; ++k) {
      const __m512i block = _mm512_loadu_si512(begin + k * kBlock);
      std::uint64_t nuls = _cvtmask64_u64(_mm512_testn_epi8_mask(block, block));
      if (k == 0) nuls &= ~1ULL;  // field 0's index byte
      const __m512i at = _mm512_add_epi8(places, _mm512_set1_epi8(static_cast<char>(k * kBlock)));
      _mm512_storeu_si512(nulAt + found, _mm512_maskz_compress_epi8(nuls, at));
      found += static_cast<unsigned>(_mm_popcnt_u64(nuls));
    }
    const std::int32_t known = std::min(static_cast<std::int32_t>(found), count);
    const std::size_t quick = std::min(size, kShort + 1);
    char* slot = first;
    for (; i < known; ++i, slot += size) {
      // Every index byte and text start checked here lies within kGathered + 1 bytes.
      if (static_cast<unsigned char>(begin[text - 1]) != i) return {text, i, true, false};
      const unsigned nul = nulAt[i];
      const unsigned length = nul - text;
      if (length >= quick) break;
      copyShort(slot, begin + text, length);
      text = nul + 2;
    }
    if (i == count) return {text - 1, i, false, false};
  }
  return walkOn(begin, end, begin + (text - 1), i, first, size, count);
}

#else

bool runsMaskedSlotWalk() { return false; }

SlotsTaken walkMaskedSlots(std::span<const char>, char*, std::size_t, std::int32_t) { return {}; }

#endif

}  // namespace quillet::import
