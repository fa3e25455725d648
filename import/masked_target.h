#ifndef QUILLET_IMPORT_MASKED_TARGET_H
#define QUILLET_IMPORT_MASKED_TARGET_H

// The reading's code built for x86-64 processors with AVX-512 (F, BW, VL, VBMI2), BMI, BMI2 and
// POPCNT, on x86-64 builds with GCC or Clang only: functions marked QUILLET_MASKED run only where
// runsMaskedTarget says the processor has all of it, beside the walks that run everywhere.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLET_HAS_MASKED_TARGET 1
#include <immintrin.h>
#define QUILLET_MASKED \
  __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,bmi,bmi2,popcnt")))

namespace quillet::import {

inline bool runsMaskedTarget() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi2") &&
         __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("popcnt");
}

// The places 0 .. 63 of a block's bytes, for a compress of the places a mask picks.
alignas(64) inline constexpr unsigned char kBlockPlaces[64] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace quillet::import

#endif

#endif
