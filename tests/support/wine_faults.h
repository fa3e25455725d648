#ifndef QUILLET_TESTS_SUPPORT_WINE_FAULTS_H
#define QUILLET_TESTS_SUPPORT_WINE_FAULTS_H

// Ways to make file operations fail in the Windows tree under Wine, for tests only.
#include <windows.h>

#include <cstdint>

namespace quillet::test {

// Under Wine a Windows program is a Linux process, and a write beyond Linux's file-size limit
// fails as on a full disk: the one part-way write failure a test can arrange there. The limit is
// set through Linux's own 32-bit system calls for the life of the holder, with the signal that
// such a write raises ignored.
class WineFileSizeLimit {
 public:
  static bool underWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  }

  explicit WineFileSizeLimit(std::uint64_t bytes) {
    previousHandler_ = linuxCall(kSignal, kSigXfsz, kSigIgn, 0, 0);
    linuxCall(kPrlimit64, 0, kRlimitFsize, 0, reinterpret_cast<long>(saved_));
    std::uint64_t lowered[2] = {bytes, saved_[1]};
    set_ = linuxCall(kPrlimit64, 0, kRlimitFsize, reinterpret_cast<long>(lowered), 0) == 0;
  }
  ~WineFileSizeLimit() {
    linuxCall(kPrlimit64, 0, kRlimitFsize, reinterpret_cast<long>(saved_), 0);
    linuxCall(kSignal, kSigXfsz, previousHandler_, 0, 0);
  }
  WineFileSizeLimit(const WineFileSizeLimit&) = delete;
  WineFileSizeLimit& operator=(const WineFileSizeLimit&) = delete;
  bool set() const { return set_; }

 private:
  static constexpr long kSignal = 48;
  static constexpr long kPrlimit64 = 340;
  static constexpr long kSigXfsz = 25;
  static constexpr long kSigIgn = 1;
  static constexpr long kRlimitFsize = 1;

  static long linuxCall(long number, long a, long b, long c, long d) {
    long result;
    __asm__ volatile("int $0x80"
                     : "=a"(result)
                     : "a"(number), "b"(a), "c"(b), "d"(c), "S"(d)
                     : "memory");
    return result;
  }

  long previousHandler_ = 0;
  std::uint64_t saved_[2] = {};
  bool set_ = false;
};

}  // namespace quillet::test

#endif
