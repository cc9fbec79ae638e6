#include "textio/bit_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace segcheck {
namespace {

// Words with one to a few bits set anywhere, the ends included.
uint64_t sparseWord(std::mt19937_64& random) {
  uint64_t word = 0;
  const int bits = 1 + static_cast<int>(random() % 3);
  for (int k = 0; k < bits; ++k) word |= uint64_t{1} << (random() % 64);
  return word;
}

TEST(BitCountTest, CountsOfZeroAreTheWidth) {
  EXPECT_EQ(countTrailingZeros(uint64_t{0}), 64);
  EXPECT_EQ(countLeadingZeros(uint64_t{0}), 64);
  EXPECT_EQ(countTrailingZeros(uint32_t{0}), 32);
  EXPECT_EQ(countLeadingZeros(uint16_t{0}), 16);
  EXPECT_EQ(bit_count_portable::countTrailingZeros(0), 64);
  EXPECT_EQ(bit_count_portable::countLeadingZeros(0), 64);
}

TEST(BitCountTest, EndsOfTheWord) {
  EXPECT_EQ(countTrailingZeros(uint64_t{1}), 0);
  EXPECT_EQ(countLeadingZeros(uint64_t{1}), 63);
  EXPECT_EQ(countTrailingZeros(uint64_t{1} << 63), 63);
  EXPECT_EQ(countLeadingZeros(uint64_t{1} << 63), 0);
  EXPECT_EQ(countLeadingZeros(uint32_t{1}), 31);
  EXPECT_EQ(countLeadingZeros(uint8_t{0x10}), 3);
  static_assert(countTrailingZeros(uint64_t{0x80}) == 7);
  static_assert(bit_count_portable::countLeadingZeros(uint64_t{0x80}) == 56);
}

TEST(BitCountTest, PortableCountsEqualTheCompilersOnRandomWords) {
  std::mt19937_64 random(22);
  for (int round = 0; round < 100000; ++round) {
    const uint64_t word = round % 2 == 0 ? random() : sparseWord(random);
    ASSERT_EQ(bit_count_portable::countTrailingZeros(word), countTrailingZeros(word)) << word;
    ASSERT_EQ(bit_count_portable::countLeadingZeros(word), countLeadingZeros(word)) << word;
    const auto low = static_cast<uint32_t>(word);
    ASSERT_EQ(bit_count_portable::countLeadingZeros(low) - 32, countLeadingZeros(low)) << low;
  }
}

}  // namespace
}  // namespace segcheck
