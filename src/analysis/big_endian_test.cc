#include "analysis/big_endian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace segcheck {
namespace {

TEST(BigEndianTest, FirstByteIsMostSignificant) {
  const uint8_t bytes[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(loadBigEndian(bytes), 0x0123456789ABCDEFu);
  EXPECT_EQ(big_endian_portable::loadBigEndian(bytes), 0x0123456789ABCDEFu);
  EXPECT_EQ(reverseBytes(0x0123456789ABCDEFu), 0xEFCDAB8967452301u);
  EXPECT_EQ(big_endian_portable::reverseBytes(0x0123456789ABCDEFu), 0xEFCDAB8967452301u);
}

TEST(BigEndianTest, PortableDefinitionsEqualTheCompilersOnRandomBytes) {
  std::mt19937_64 random(22);
  for (int round = 0; round < 100000; ++round) {
    uint8_t bytes[8];
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    ASSERT_EQ(big_endian_portable::loadBigEndian(bytes), loadBigEndian(bytes));
    const uint64_t word = random();
    ASSERT_EQ(big_endian_portable::reverseBytes(word), reverseBytes(word)) << word;
  }
}

}  // namespace
}  // namespace segcheck
