#ifndef QUILLET_IMPORT_SLOT_WALK_H
#define QUILLET_IMPORT_SLOT_WALK_H

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillet::import {

// The walks that fill a record's slots straight from the reader's buffer, all giving the slot
// bytes the byte-at-a-time reading gives: kPortable on any processor (with SSE2 masks where the
// target has them), kMasked with AVX-512 on x86-64 processors that have it, chosen at run time.
enum class SlotWalk { kPortable, kMasked };

// How far a walk came.
struct SlotsTaken {
  std::size_t used = 0;     // the bytes taken from the start of the buffer
  std::int32_t filled = 0;  // the slots filled, from the first
  bool otherIndex = false;  // the field after them has another index, which is taken: none follow
  // The text of the field after them is longer than its slot: the slot holds its first
  // size - 1 bytes and a NUL, and the bytes taken end there, inside the text.
  bool cut = false;
};

// Whether this processor runs the walk.
bool runsSlotWalk(SlotWalk walk);
// The fastest walk this processor runs, chosen once.
SlotWalk fastestSlotWalk();

// A walk as a function, for callers that choose one once.
using SlotWalker = SlotsTaken (*)(std::span<const char> bytes, char* first, std::size_t size,
                                  std::int32_t count);
// The function of the walk, which must be one this processor runs.
SlotWalker slotWalker(SlotWalk walk);

// Fills count slots of size bytes from first with the fields 0, 1, ... at the start of bytes
// (the first field's index byte first), as the byte-at-a-time reading does: each text and its
// NUL go into its slot and no other byte of the slot changes. Stops before a field whose index
// byte or text runs past bytes, leaving it to that reading; a walk may stop earlier still (near
// the end of bytes, at long texts), and kPortable takes nothing into slots of fewer than 16
// bytes. The walk must be one this processor runs.
SlotsTaken walkSlots(SlotWalk walk, std::span<const char> bytes, char* first, std::size_t size,
                     std::int32_t count);

}  // namespace quillet::import

#endif
