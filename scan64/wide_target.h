#ifndef QUILLET_SCAN64_WIDE_TARGET_H
#define QUILLET_SCAN64_WIDE_TARGET_H

// Code built for x86-64 processors with AVX-512 (BW, VBMI, VBMI2), BMI2, POPCNT and carry-less
// multiplication, on x86-64 builds with GCC or Clang only: functions marked QUILLET_WIDE_TARGET
// run only where the processor has all of it (QuotedBlocks::kCompressed), beside the baseline
// code that runs everywhere.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLET_HAS_WIDE_TARGET 1
#include <immintrin.h>
#define QUILLET_WIDE_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt,pclmul")))
#endif

#endif
