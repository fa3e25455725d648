#include "import/masked_field_list.h"

#include <cstdint>

#include "import/masked_target.h"

namespace quillet::import {

#if defined(QUILLET_HAS_MASKED_TARGET)
namespace {

constexpr unsigned kBlock = 64;
constexpr unsigned kBlocks = kFieldListReach / kBlock;

}  // namespace

bool runsMaskedFieldList() { return runsMaskedTarget(); }

// First the NULs of the reach: their places, packed in order from each block's mask (field 0's
// index byte, the first byte, is a NUL and is left out), say where text i ends; and each index
// byte stands after the NUL before it, so all the index bytes of a block are checked at once,
// against their numbers in order spread to their places (VBMI2's expand). The list's end is so
// known before anything is copied. Then each block's bytes up to that end, less its index bytes,
// are packed into the texts with one store: what is left is the texts and their NULs one after
// another. The places are read back only at the end, when their stores are long done.
QUILLET_MASKED MaskedFieldList takeMaskedFieldList(std::span<const char> bytes, std::size_t most,
                                                   char* texts, std::size_t* ends) {
  const char* const data = bytes.data();
  std::uint64_t nuls[kBlocks];
  alignas(64) unsigned char nulAt[kFieldListReach + kBlock];
  const __m512i places = _mm512_load_si512(kBlockPlaces);
  unsigned found = 0;
  // The number of the first index byte (in order) that is not its field's, if any is.
  constexpr unsigned kNone = ~0u;
  unsigned other = kNone;
  unsigned indexes = 0;          // the index bytes of the blocks before
  std::uint64_t indexCarry = 1;  // the first byte is field 0's index byte
  for (unsigned k = 0; k < kBlocks; ++k) {
    const __m512i block = _mm512_loadu_si512(data + k * kBlock);
    std::uint64_t mask = _cvtmask64_u64(_mm512_testn_epi8_mask(block, block));
    if (k == 0) mask &= ~1ULL;
    nuls[k] = mask;
    const __m512i at = _mm512_add_epi8(places, _mm512_set1_epi8(static_cast<char>(k * kBlock)));
    _mm512_storeu_si512(nulAt + found, _mm512_maskz_compress_epi8(mask, at));
    found += static_cast<unsigned>(_mm_popcnt_u64(mask));
    // Numbers past 255 wrap, but only those below most (at most 20) count.
    const std::uint64_t index = mask << 1 | indexCarry;
    indexCarry = mask >> 63;
    const __m512i numbers = _mm512_maskz_expand_epi8(
        index, _mm512_add_epi8(places, _mm512_set1_epi8(static_cast<char>(indexes))));
    const std::uint64_t wrong = _cvtmask64_u64(_mm512_mask_cmpneq_epi8_mask(index, block, numbers));
    if (wrong != 0 && other == kNone) {
      other = indexes + static_cast<unsigned>(_mm_popcnt_u64(index & (_blsmsk_u64(wrong) >> 1)));
    }
    indexes += static_cast<unsigned>(_mm_popcnt_u64(index));
  }
  // Index bytes 0 .. found stand in the reach (the last one may be just past the blocks).
  std::size_t count = most;
  bool otherIndex = false;
  if (other < most && other <= found) {
    count = other;
    otherIndex = true;
  } else if (found < most) {
    // Index byte found, after the last NUL of the reach, matched (its text runs past the reach)
    // unless it stands just past the blocks, where it is looked at here.
    if (indexCarry == 0 || static_cast<unsigned char>(data[kFieldListReach]) == found) return {};
    count = found;
    otherIndex = true;
  }
  const unsigned at = count == 0 ? 0 : nulAt[count - 1] + 1u;  // the next index byte
  std::uint64_t high = 0;
  indexCarry = 1;
  unsigned written = 0;
  for (unsigned k = 0; k < kBlocks && k * kBlock < at; ++k) {
    const unsigned left = at - k * kBlock;
    const std::uint64_t inList = left >= kBlock ? ~0ULL : _bzhi_u64(~0ULL, left);
    const std::uint64_t index = nuls[k] << 1 | indexCarry;
    indexCarry = nuls[k] >> 63;
    const std::uint64_t kept = inList & ~index;
    const __m512i block = _mm512_loadu_si512(data + k * kBlock);
    high |= _cvtmask64_u64(_mm512_movepi8_mask(block)) & inList;
    _mm512_storeu_si512(texts + written, _mm512_maskz_compress_epi8(kept, block));
    written += static_cast<unsigned>(_mm_popcnt_u64(kept));
  }
  // Text i's NUL has the index bytes of fields 0 .. i before it.
  for (std::size_t i = 0; i < count; ++i) ends[i] = nulAt[i] - i - 1;
  return {true, at + (otherIndex ? 1u : 0u), count, high == 0};
}

#else

bool runsMaskedFieldList() { return false; }

MaskedFieldList takeMaskedFieldList(std::span<const char>, std::size_t, char*, std::size_t*) {
  return {};
}

#endif

}  // namespace quillet::import
