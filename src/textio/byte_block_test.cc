#include "textio/byte_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

namespace segcheck {
namespace {

namespace portable = byte_block_portable;

// 16 bytes from few values, so that equal bytes come up often.
struct Bytes {
  alignas(16) uint8_t at[16];
};

Bytes randomBytes(std::mt19937_64& random) {
  static const uint8_t kValues[] = {0, 0xFF, '.', 'a', 0x80, 0x7F};
  Bytes bytes;
  for (uint8_t& byte : bytes.at) {
    byte = random() % 2 == 0 ? kValues[random() % 6] : static_cast<uint8_t>(random());
  }
  return bytes;
}

template <typename Block>
Bytes stored(const Block& block, void (*store)(void*, Block)) {
  Bytes bytes;
  store(bytes.at, block);
  return bytes;
}

bool same(const Bytes& a, const Bytes& b) {
  return std::memcmp(a.at, b.at, 16) == 0;
}

// The same operations on the same bytes, as the compiler's block (SSE2
// where the build has it) and as the portable one.
TEST(ByteBlockTest, PortableOperationsEqualTheBuildsOnRandomBlocks) {
  std::mt19937_64 random(22);
  const auto storeFast = [](void* bytes, ByteBlock block) { storeBlock(bytes, block); };
  const auto storePortable = [](void* bytes, portable::ByteBlock block) {
    portable::storeBlock(bytes, block);
  };
  for (int round = 0; round < 20000; ++round) {
    const Bytes a = randomBytes(random);
    const Bytes b = randomBytes(random);
    const ByteBlock fastA = loadBlock(a.at), fastB = loadAlignedBlock(b.at);
    const portable::ByteBlock portableA = portable::loadBlock(a.at);
    const portable::ByteBlock portableB = portable::loadAlignedBlock(b.at);
    ASSERT_TRUE(same(stored<ByteBlock>(fastA, storeFast), a));
    ASSERT_TRUE(same(stored<portable::ByteBlock>(portableA, storePortable), a));
    ASSERT_EQ(portable::equalBytes(portableA, portableB), equalBytes(fastA, fastB));
    ASSERT_TRUE(
        same(stored<ByteBlock>(blockAnd(fastA, fastB), storeFast),
             stored<portable::ByteBlock>(portable::blockAnd(portableA, portableB), storePortable)));
    ASSERT_TRUE(
        same(stored<ByteBlock>(blockOr(fastA, fastB), storeFast),
             stored<portable::ByteBlock>(portable::blockOr(portableA, portableB), storePortable)));
    ASSERT_TRUE(same(
        stored<ByteBlock>(blockAndNot(fastA, fastB), storeFast),
        stored<portable::ByteBlock>(portable::blockAndNot(portableA, portableB), storePortable)));
    const auto value = static_cast<uint8_t>(a.at[0]);
    ASSERT_EQ(portable::equalBytes(portableA, portable::blockOf(value)),
              equalBytes(fastA, blockOf(value)));
    ASSERT_EQ(portable::lowHalf(portableA), lowHalf(fastA));
    ASSERT_EQ(portable::highHalf(portableA), highHalf(fastA));
  }
}

TEST(ByteBlockTest, EqualBytesSetsOneBitPerByte) {
  Bytes bytes{};
  bytes.at[0] = '.';
  bytes.at[15] = '.';
  EXPECT_EQ(equalBytes(loadBlock(bytes.at), blockOf('.')), 0x8001u);
  EXPECT_EQ(portable::equalBytes(portable::loadBlock(bytes.at), portable::blockOf('.')), 0x8001u);
  EXPECT_EQ(equalBytes(loadBlock(bytes.at), loadBlock(bytes.at)), 0xFFFFu);
}

TEST(ByteBlockTest, HalvesAreTheBytesAsEightByteLoads) {
  Bytes bytes;
  for (int k = 0; k < 16; ++k) bytes.at[k] = static_cast<uint8_t>(k + 1);
  uint64_t low, high;
  std::memcpy(&low, bytes.at, 8);
  std::memcpy(&high, bytes.at + 8, 8);
  EXPECT_EQ(lowHalf(loadBlock(bytes.at)), low);
  EXPECT_EQ(highHalf(loadBlock(bytes.at)), high);
  EXPECT_EQ(portable::lowHalf(portable::loadBlock(bytes.at)), low);
  EXPECT_EQ(portable::highHalf(portable::loadBlock(bytes.at)), high);
}

}  // namespace
}  // namespace segcheck
