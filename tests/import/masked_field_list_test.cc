// The AVX-512 taking of a record's field list from the buffer's first bytes, where this
// processor has it, against the byte-at-a-time rule: texts of every length at every offset,
// lists that end at, before and after the bytes it looks at, other index bytes and bytes above
// ASCII.
#include "import/masked_field_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/import/database_files.h"

namespace {

using quillet::import::kFieldListReach;
using quillet::import::kFieldListReadable;
using quillet::import::kFieldListRoom;
using quillet::import::MaskedFieldList;
using quillet::test::fieldListBytes;

using Field = std::pair<unsigned, std::string>;  // an index byte and its text

// A text of length bytes; with high, bytes above ASCII among its letters.
std::string text(std::size_t length, unsigned seed, bool high = false) {
  static constexpr char kLow[] = "ab\x01z";
  static constexpr char kHigh[] = "a\x80z\xFF";
  const char* const letters = high ? kHigh : kLow;
  std::string t;
  for (std::size_t k = 0; k < length; ++k) t += letters[(k + seed) % 4];
  return t;
}

// The list by the rule, and whether the taking must take it whole: every text's NUL, and the
// byte that ends the list, within the bytes it looks at.
struct RuleList {
  std::string texts;  // each with its NUL
  std::vector<std::size_t> ends;
  std::size_t used = 0;
  bool ascii = true;
  bool withinReach = true;
};

RuleList ruleList(const std::string& buffer, std::size_t most) {
  RuleList rule;
  std::size_t at = 0;
  bool otherIndex = false;
  for (std::size_t i = 0; i < most; ++i) {
    if (static_cast<unsigned char>(buffer[at]) != i) {
      otherIndex = true;
      break;
    }
    const std::size_t nul = buffer.find('\0', at + 1);
    if (nul == std::string::npos || nul >= kFieldListReach) {
      rule.withinReach = false;
      return rule;
    }
    rule.texts += buffer.substr(at + 1, nul - at);
    rule.ends.push_back(rule.texts.size() - 1);
    at = nul + 1;
  }
  // The texts and their index bytes count; the index byte that ends the list is taken too.
  for (std::size_t k = 0; k < at; ++k) rule.ascii = rule.ascii && (buffer[k] & 0x80) == 0;
  rule.used = otherIndex ? at + 1 : at;
  return rule;
}

void expectList(const std::string& record, std::size_t most, const std::string& where) {
  // An allocation of exactly the bytes, at least as many as the taking reads.
  const std::string buffer = record.size() >= kFieldListReadable
                                 ? record
                                 : record + std::string(kFieldListReadable - record.size(), 'q');
  const auto bytes = std::make_unique<char[]>(buffer.size());
  buffer.copy(bytes.get(), buffer.size());
  std::string texts(kFieldListRoom, '?');
  std::array<std::size_t, 20> ends{};
  const MaskedFieldList got = quillet::import::takeMaskedFieldList(
      std::span<const char>(bytes.get(), buffer.size()), most, texts.data(), ends.data());
  const RuleList rule = ruleList(buffer, most);
  ASSERT_EQ(got.whole, rule.withinReach) << where;
  if (!got.whole) return;
  ASSERT_EQ(got.count, rule.ends.size()) << where;
  ASSERT_EQ(got.used, rule.used) << where;
  ASSERT_EQ(got.ascii, rule.ascii) << where;
  EXPECT_EQ(texts.substr(0, rule.texts.size()), rule.texts) << where;
  EXPECT_EQ(std::vector<std::size_t>(ends.begin(), ends.begin() + static_cast<long>(got.count)),
            rule.ends)
      << where;
}

class MaskedFieldLists : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!quillet::import::runsMaskedFieldList()) GTEST_SKIP() << "no AVX-512 VBMI2 here";
  }
};

// A text of every length from 0 to 80 at every offset of a 64-byte block, in lists of one to
// twenty fields, some with bytes above ASCII.
TEST_F(MaskedFieldLists, TakeTextsOfEveryLengthAtEveryOffsetAsTheRuleDoes) {
  for (std::size_t offset = 0; offset < 64; ++offset) {
    for (std::size_t length = 0; length <= 80; ++length) {
      const bool high = (offset + length) % 7 == 0;
      const std::string record = fieldListBytes({{0, text(offset, 1)},
                                                 {1, text(length, 2, high)},
                                                 {2, text(3, 3)},
                                                 {3, ""},
                                                 {4, text(9, 4)}});
      for (const std::size_t most : {0u, 1u, 2u, 5u, 20u}) {
        expectList(record, most,
                   "offset " + std::to_string(offset) + " length " + std::to_string(length) +
                       " most " + std::to_string(most));
      }
    }
  }
}

// Twenty texts whose lengths put the list's end on every byte around the end of the bytes
// looked at, and index bytes out of order (a NUL, the closing byte, a later one) after any
// number of fields.
TEST_F(MaskedFieldLists, EndWithinTheReachOrLeaveTheListToTheByteReading) {
  for (std::size_t longest = 8; longest <= 16; ++longest) {
    for (std::size_t shift = 0; shift < 20; ++shift) {
      std::vector<Field> fields;
      for (unsigned i = 0; i < 20; ++i) fields.push_back({i, text((i * 5 + shift) % longest, i)});
      const std::string record = fieldListBytes(fields) + std::string(300, 'q');
      expectList(record, 20,
                 "longest " + std::to_string(longest) + " shift " + std::to_string(shift));
    }
  }
  for (unsigned at = 0; at < 20; ++at) {
    for (const unsigned other : {0u, 0x13u, 0xFFu, at + 1}) {
      std::vector<Field> fields;
      for (unsigned i = 0; i < 20; ++i) fields.push_back({i == at ? other : i, text(i % 9, i)});
      expectList(fieldListBytes(fields), 20,
                 "other index " + std::to_string(other) + " at " + std::to_string(at));
    }
  }
  // A text that runs to the end of the bytes without its NUL, and a first text past the reach.
  expectList(std::string(1, '\0') + text(kFieldListReadable, 1), 3, "no NUL");
  expectList(fieldListBytes({{0, text(300, 1)}, {1, "b"}}), 2, "first text past the reach");
}

}  // namespace
