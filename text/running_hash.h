#ifndef QUILLET_TEXT_RUNNING_HASH_H
#define QUILLET_TEXT_RUNNING_HASH_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quillet::text {

// Mixes rounds of sixteen words from bytes (rounds * 128 bytes) into lanes as RunningHash does,
// word i of a round into lane i, eight at once in two vectors; gives the rounds mixed: all of
// them, or none where the processor cannot (without AVX-512 DQ, and on the 32-bit build).
std::size_t mixWideRounds(std::uint64_t (&lanes)[16], const char* bytes, std::size_t rounds);

// A 64-bit hash of bytes given in pieces, the same however they are cut: eight bytes at a time
// are mixed in, each step a bijection of the state, so that bytes that differ in one word always
// give another hash. Word n goes to lane n % 16, so that many steps run side by side, as many as
// keep the multiplier busy; the lanes are mixed together at the end. It tells a text from a changed
// one cheaply; it is no defence against a text made to collide.
class RunningHash {
 public:
  void add(std::string_view bytes) {
    length_ += bytes.size();
    if (held_ > 0) {
      const std::size_t take = std::min(bytes.size(), sizeof word_ - held_);
      std::memcpy(word_ + held_, bytes.data(), take);
      held_ += take;
      bytes.remove_prefix(take);
      if (held_ < sizeof word_) return;
      mix(word_);
    }
    for (; bytes.size() >= sizeof word_ && words_ % kLanes != 0; bytes.remove_prefix(sizeof word_))
      mix(bytes.data());
    // Whole rounds of sixteen words, one to each lane: in vectors where the processor multiplies
    // eight words at once, else in two walks of the rounds, each with eight lanes held in
    // registers.
    if (const std::size_t rounds = bytes.size() / kRound; rounds > 0) {
      if (rounds < kWideRounds || mixWideRounds(lanes_, bytes.data(), rounds) == 0) {
        mixRounds(lanes_, bytes.data(), rounds);
        mixRounds(lanes_ + kLanes / 2, bytes.data() + kRound / 2, rounds);
      }
      words_ += rounds * kLanes;
      bytes.remove_prefix(rounds * kRound);
    }
    for (; bytes.size() >= sizeof word_; bytes.remove_prefix(sizeof word_)) mix(bytes.data());
    held_ = std::min(bytes.size(), sizeof word_ - 1);
    std::memcpy(word_, bytes.data(), held_);
  }

  std::uint64_t length() const { return length_; }

  // The hash of every byte given so far, their count included.
  std::uint64_t value() const {
    RunningHash end = *this;
    std::memset(end.word_ + end.held_, 0, sizeof word_ - end.held_);
    end.mix(end.word_);
    std::uint64_t state = step(length_);
    for (const std::uint64_t lane : end.lanes_) state = step(state ^ lane);
    return state;
  }

 private:
  static std::uint64_t step(std::uint64_t state) {
    state *= 0x9E3779B97F4A7C15u;
    return state ^ (state >> 29);
  }
  static std::uint64_t load(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  void mix(const char* bytes) {
    std::uint64_t& lane = lanes_[words_++ % kLanes];
    lane = step(lane ^ load(bytes));
  }
  // Words 0 to 7 of each round from p into the eight lanes, held in registers.
  static void mixRounds(std::uint64_t* lanes, const char* p, std::size_t rounds) {
    std::uint64_t a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
    std::uint64_t e = lanes[4], f = lanes[5], g = lanes[6], h = lanes[7];
    for (std::size_t r = 0; r < rounds; ++r, p += kRound) {
      a = step(a ^ load(p));
      b = step(b ^ load(p + 8));
      c = step(c ^ load(p + 16));
      d = step(d ^ load(p + 24));
      e = step(e ^ load(p + 32));
      f = step(f ^ load(p + 40));
      g = step(g ^ load(p + 48));
      h = step(h ^ load(p + 56));
    }
    lanes[0] = a, lanes[1] = b, lanes[2] = c, lanes[3] = d;
    lanes[4] = e, lanes[5] = f, lanes[6] = g, lanes[7] = h;
  }

  static constexpr std::size_t kLanes = 16;
  static constexpr std::size_t kRound = kLanes * sizeof(std::uint64_t);
  // Fewer rounds than this are not worth a vector's loading and storing.
  static constexpr std::size_t kWideRounds = 4;
  std::uint64_t lanes_[kLanes] = {
      0xCBF29CE484222325u, 0x84222325CBF29CE4u, 0x9CE484222325CBF2u, 0x2325CBF29CE48422u,
      0xE484222325CBF29Cu, 0x222325CBF29CE484u, 0xF29CE484222325CBu, 0x25CBF29CE4842223u,
      0x6E5739416D8786C0u, 0x6D8786C06E573941u, 0x39416D8786C06E57u, 0x86C06E5739416D87u,
      0x416D8786C06E5739u, 0x8786C06E5739416Du, 0x5739416D8786C06Eu, 0xC06E5739416D8786u};
  std::uint64_t words_ = 0;
  std::uint64_t length_ = 0;
  char word_[8] = {};
  std::size_t held_ = 0;
};

}  // namespace quillet::text

#endif
