// The walks that fill slots straight from the reader's buffer, each one this processor runs,
// against the byte-at-a-time rule on buffers of their own: texts of every length at every
// offset of a block, buffers that end anywhere in a record, slots of every small size, index
// bytes out of order and texts longer than their slot.
#include "import/slot_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/import/database_files.h"

namespace {

using quillet::import::runsSlotWalk;
using quillet::import::SlotsTaken;
using quillet::import::SlotWalk;
using quillet::import::walkSlots;
using quillet::test::fieldListBytes;

using Field = std::pair<unsigned, std::string>;  // an index byte and its text

constexpr char kFill = 0x5A;

// A text of length bytes with NUL look-alikes among its letters.
std::string text(std::size_t length, unsigned seed) {
  std::string t;
  for (std::size_t k = 0; k < length; ++k) t += "ab\x01\x80\xFFz"[(k + seed) % 6];
  return t;
}

// The fields that the rule reads whole from buffer (every index byte, text and NUL inside it)
// before the first one that is missing, out of order, runs past the buffer or does not fit its
// slot; and what stops there.
struct RuleWalk {
  struct Taken {
    std::size_t start, length;  // the text's place in the buffer
  };
  std::vector<Taken> taken;
  std::size_t stop = 0;     // where the field that stops the walk begins
  bool otherIndex = false;  // its index byte stands in the buffer and is not the next index
  bool tooLong = false;     // its text has no NUL in the size bytes after its start
};

RuleWalk ruleWalk(const std::string& buffer, std::size_t size, std::int32_t count) {
  RuleWalk rule;
  std::size_t at = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    rule.stop = at;
    if (at >= buffer.size()) return rule;
    if (static_cast<unsigned char>(buffer[at]) != static_cast<unsigned>(i)) {
      rule.otherIndex = true;
      return rule;
    }
    const std::size_t start = at + 1;
    const std::size_t nul = buffer.find('\0', start);
    if (nul == std::string::npos || nul - start >= size) {
      rule.tooLong = buffer.size() - start >= size && buffer.find('\0', start) >= start + size;
      return rule;
    }
    rule.taken.push_back({start, nul - start});
    at = nul + 1;
  }
  rule.stop = at;
  return rule;
}

// Runs walk over an allocation of exactly the buffer's bytes (so that a read past them is
// caught where reads are checked) into count slots of size bytes filled with kFill, and checks
// all it did against the rule. complete: the walk must take every field the rule takes whole.
void expectWalk(SlotWalk walk, const std::string& buffer, std::size_t size, std::int32_t count,
                bool complete, const std::string& where) {
  const auto bytes = std::make_unique<char[]>(buffer.size() + 1);
  buffer.copy(bytes.get(), buffer.size());
  std::vector<char> slots(size * static_cast<std::size_t>(count), kFill);
  const SlotsTaken taken =
      walkSlots(walk, std::span<const char>(bytes.get(), buffer.size()), slots.data(), size, count);
  const RuleWalk rule = ruleWalk(buffer, size, count);

  ASSERT_LE(static_cast<std::size_t>(taken.filled), rule.taken.size()) << where;
  if (complete) {
    ASSERT_EQ(static_cast<std::size_t>(taken.filled), rule.taken.size()) << where;
  }
  const bool atStop = static_cast<std::size_t>(taken.filled) == rule.taken.size();
  ASSERT_FALSE(taken.otherIndex && !(atStop && rule.otherIndex)) << where;
  ASSERT_FALSE(taken.cut && !(atStop && rule.tooLong)) << where;
  if (complete && rule.otherIndex) {
    ASSERT_TRUE(taken.otherIndex) << where;
  }

  std::size_t used = atStop ? rule.stop : rule.taken[taken.filled].start - 1;
  std::string expected(slots.size(), kFill);
  for (std::int32_t i = 0; i < taken.filled; ++i) {
    const RuleWalk::Taken& t = rule.taken[static_cast<std::size_t>(i)];
    expected.replace(static_cast<std::size_t>(i) * size, t.length + 1,
                     buffer.substr(t.start, t.length) + '\0');
  }
  if (taken.otherIndex) ++used;
  if (taken.cut) {
    const std::size_t start = rule.stop + 1;
    expected.replace(static_cast<std::size_t>(taken.filled) * size, size,
                     buffer.substr(start, size - 1) + '\0');
    used = start + size - 1;
  }
  ASSERT_EQ(taken.used, used) << where;
  ASSERT_EQ(std::string(slots.data(), slots.size()), expected) << where;
}

std::vector<SlotWalk> walksHere() {
  std::vector<SlotWalk> walks;
  for (const SlotWalk walk : {SlotWalk::kPortable, SlotWalk::kMasked}) {
    if (runsSlotWalk(walk)) walks.push_back(walk);
  }
  return walks;
}

std::string nameOf(SlotWalk walk) { return walk == SlotWalk::kMasked ? "masked" : "portable"; }

// The masked walk takes every field that stands whole in the buffer and fits; the portable one
// does too wherever a block and 16 bytes after it lie in the buffer, for slots of 16 bytes on.
bool mustTakeAll(SlotWalk walk, std::size_t size, std::size_t recordBytes,
                 std::size_t bufferBytes) {
  if (walk == SlotWalk::kMasked) return true;
  return size >= 16 && bufferBytes >= recordBytes + 64 + 80;
}

// Slot sizes around 16 and the widest, each with a slot count (the widest with few, to keep the
// slots small).
const std::pair<std::size_t, std::int32_t> kSlots[] = {{1, 20},  {2, 5},  {5, 20},   {15, 20},
                                                       {16, 20}, {16, 2}, {17, 5},   {31, 5},
                                                       {64, 20}, {65, 2}, {1025, 2}, {1025, 5}};

// A text of every length from 0 to 80 starting at every offset of a 64-byte block (a first text
// puts it there), with short texts after it, in slots of every size around 16; the buffer holds
// the record and a long tail, or ends right after it.
TEST(SlotWalks, TakeTextsOfEveryLengthAtEveryOffsetAsTheRuleDoes) {
  for (const SlotWalk walk : walksHere()) {
    for (std::size_t offset = 0; offset < 64; ++offset) {
      for (std::size_t length = 0; length <= 80; ++length) {
        const std::string record = fieldListBytes({{0, text(offset, 1)},
                                                   {1, text(length, 2)},
                                                   {2, text(3, 3)},
                                                   {3, ""},
                                                   {4, text(14, 4)}});
        for (const bool tail : {false, true}) {
          const std::string buffer = tail ? record + std::string(400, 'q') : record;
          for (const auto& [size, count] : kSlots) {
            const std::string where = nameOf(walk) + " offset " + std::to_string(offset) +
                                      " length " + std::to_string(length) + " size " +
                                      std::to_string(size) + " count " + std::to_string(count) +
                                      (tail ? " with a tail" : "");
            expectWalk(walk, buffer, size, count,
                       mustTakeAll(walk, size, record.size(), buffer.size()), where);
          }
        }
      }
    }
  }
}

// Records of many short texts (several blocks' worth, past the part a walk looks at first) cut
// at every byte: the buffer's end falls in an index byte, in a text, on its NUL and just after.
TEST(SlotWalks, StopWhereTheBufferEndsInARecord) {
  for (const unsigned longest : {19u, 37u}) {
    std::vector<Field> fields;
    for (unsigned i = 0; i < 20; ++i) fields.push_back({i, text((i * 7) % longest, i)});
    const std::string record = fieldListBytes(fields);
    for (const SlotWalk walk : walksHere()) {
      for (std::size_t cut = 0; cut <= record.size(); ++cut) {
        for (const std::size_t size : {1u, 15u, 16u, 17u, 1025u}) {
          const std::string where = nameOf(walk) + " record of " + std::to_string(record.size()) +
                                    " bytes cut at " + std::to_string(cut) + " size " +
                                    std::to_string(size);
          expectWalk(walk, record.substr(0, cut), size, 20, mustTakeAll(walk, size, cut, cut),
                     where);
        }
      }
    }
  }
}

// Index bytes out of order (a NUL, the closing byte, a later index) after any number of fields,
// and texts longer than their slot, whole in the buffer or running past it.
TEST(SlotWalks, StopAtAnotherIndexAndCutLongTexts) {
  for (const SlotWalk walk : walksHere()) {
    for (unsigned at = 0; at < 20; ++at) {
      for (const unsigned other : {0u, 0x13u, 0xFFu, at + 1}) {
        std::vector<Field> fields;
        for (unsigned i = 0; i < 20; ++i) fields.push_back({i == at ? other : i, text(i % 9, i)});
        const std::string record = fieldListBytes(fields);
        const std::string buffer = record + std::string(300, 'q');
        for (const std::size_t size : {1u, 16u, 17u, 1025u}) {
          expectWalk(walk, buffer, size, 20, mustTakeAll(walk, size, record.size(), buffer.size()),
                     nameOf(walk) + " other index " + std::to_string(other) + " at " +
                         std::to_string(at) + " size " + std::to_string(size));
        }
      }
    }
    for (const std::size_t length : {16u, 17u, 63u, 64u, 100u, 1024u, 1025u, 1100u, 3000u}) {
      for (const std::size_t size : {1u, 15u, 16u, 17u, 64u, 65u, 1025u}) {
        const std::string record =
            fieldListBytes({{0, "a"}, {1, text(length, 5)}, {2, "b"}}) + std::string(100, 'q');
        const std::string where =
            nameOf(walk) + " long text " + std::to_string(length) + " size " + std::to_string(size);
        expectWalk(walk, record, size, 3, walk == SlotWalk::kMasked, where);
        // The text runs to the buffer's end without its NUL.
        expectWalk(walk, record.substr(0, 3 + 1 + length), size, 3, walk == SlotWalk::kMasked,
                   where + " to the end");
      }
    }
  }
}

}  // namespace
