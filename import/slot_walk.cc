#include "import/slot_walk.h"

#include <bit>

#include "import/field_reading.h"
#include "import/masked_slot_walk.h"
#include "scan64/byte_masks.h"

namespace quillet::import {
namespace {

// For slots of at least 16 bytes, with every value it keeps in a local of its own, so that the
// texts stored cannot be taken to change them. The NULs that end the texts are found from 64-byte
// masks (ByteBlock): the texts of a record follow one another, so each NUL is the lowest bit left
// in the mask of its block, and one mask serves every text that ends in that block. Short texts
// are copied without a branch on their length.
SlotsTaken walkPortable(std::span<const char> bytes, char* first, std::size_t size,
                        std::int32_t count) {
  constexpr std::size_t kBlock = scan64::ByteBlock::kSize;
  constexpr std::ptrdiff_t kReadable = kBlock + 16;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* next = begin;
  std::int32_t i = 0;
  bool otherIndex = false;
  bool cut = false;
  if (size >= 16 && end - begin >= kReadable && count > 0) {
    // A block is loaded only with 16 bytes after it, so that every text in it may be read 16
    // bytes at a time, and the field after a taken text starts within the block: next never
    // reaches end. Bit 0 of the first block is the first index byte, which is no NUL.
    const char* block = begin;
    std::uint64_t nuls = scan64::ByteBlock(block).equal('\0') & ~1ULL;
    for (char* slot = first; i < count; ++i, slot += size) {
      if (static_cast<unsigned char>(*next) != i) {
        ++next;
        otherIndex = true;
        break;
      }
      const char* text = next + 1;
      while (nuls == 0) {
        block += kBlock;
        if (end - block < kReadable) break;
        // A text with no NUL in the size bytes from its start is cut to its slot here: the
        // bytes up to block hold none.
        if (block - text >= static_cast<std::ptrdiff_t>(size)) {
          copyText(slot, text, size - 1);
          slot[size - 1] = '\0';
          next = text + (size - 1);
          cut = true;
          break;
        }
        // A block can begin at the index byte only, which is no NUL: a NUL there does not match.
        nuls = scan64::ByteBlock(block).equal('\0') & ~(block < text ? 1ULL : 0ULL);
      }
      if (nuls == 0) break;
      const char* nul = block + std::countr_zero(nuls);
      const auto length = static_cast<std::size_t>(nul - text);
      // A short text fits any slot this walk is for, which has at least 16 bytes.
      if (length < 16) {
        scan64::copyShortBlended(slot, text, length);
      } else {
        if (length >= size) break;
        copyText(slot, text, length);
        slot[length] = '\0';
      }
      next = nul + 1;
      nuls &= nuls - 1;
    }
  }
  return {static_cast<std::size_t>(next - begin), i, otherIndex, cut};
}

}  // namespace

bool runsSlotWalk(SlotWalk walk) {
  switch (walk) {
    case SlotWalk::kPortable:
      return true;
    case SlotWalk::kMasked:
      return runsMaskedSlotWalk();
  }
  return false;
}

SlotWalk fastestSlotWalk() {
  static const SlotWalk fastest =
      runsSlotWalk(SlotWalk::kMasked) ? SlotWalk::kMasked : SlotWalk::kPortable;
  return fastest;
}

SlotWalker slotWalker(SlotWalk walk) {
  return walk == SlotWalk::kMasked ? walkMaskedSlots : walkPortable;
}

SlotsTaken walkSlots(SlotWalk walk, std::span<const char> bytes, char* first, std::size_t size,
                     std::int32_t count) {
  return slotWalker(walk)(bytes, first, size, count);
}

}  // namespace quillet::import
