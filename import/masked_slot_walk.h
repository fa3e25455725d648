#ifndef QUILLET_IMPORT_MASKED_SLOT_WALK_H
#define QUILLET_IMPORT_MASKED_SLOT_WALK_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "import/slot_walk.h"

namespace quillet::import {

// The AVX-512 walk of slot_walk.h: runsMaskedSlotWalk is false where the processor has no
// AVX-512 (F, BW, VL, VBMI2) with BMI2 and POPCNT, and on targets other than x86-64; then
// walkMaskedSlots must not be called.
bool runsMaskedSlotWalk();
SlotsTaken walkMaskedSlots(std::span<const char> bytes, char* first, std::size_t size,
                           std::int32_t count);

}  // namespace quillet::import

#endif
