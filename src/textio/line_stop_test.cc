#include "textio/line_stop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace segcheck {
namespace {

// Bytes of lines: mostly letters, with CRs, LFs, 26s, blanks and bytes
// above 127 among them, each often enough to meet every case of a block.
std::vector<uint8_t> lineBytes(std::mt19937_64& random, std::size_t count) {
  static const uint8_t kValues[] = {kCarriageReturn, kLineFeed, kEofMark, ' ', 32, 33, 0, 255};
  std::vector<uint8_t> bytes(count);
  const unsigned rate = 2 + static_cast<unsigned>(random() % 30);
  for (uint8_t& byte : bytes) {
    byte = random() % rate == 0 ? kValues[random() % 8] : static_cast<uint8_t>('a' + random() % 26);
  }
  return bytes;
}

TEST(LineStopTest, PortableSearchesEqualTheBuildsOnRandomLines) {
  std::mt19937_64 random(22);
  for (int round = 0; round < 20000; ++round) {
    const std::vector<uint8_t> bytes = lineBytes(random, 64);
    ASSERT_EQ(line_stop_portable::lineStopIn16(bytes.data()), lineStopIn16(bytes.data()));
    const LineBits16 fast16 = lineBitsIn16(bytes.data());
    const LineBits16 portable16 = line_stop_portable::lineBitsIn16(bytes.data());
    ASSERT_EQ(portable16.stops, fast16.stops);
    ASSERT_EQ(portable16.returns, fast16.returns);
    ASSERT_EQ(portable16.feeds, fast16.feeds);
    const LineBits64 fast64 = lineBitsIn64(bytes.data());
    const LineBits64 portable64 = line_stop_portable::lineBitsIn64(bytes.data());
    ASSERT_EQ(portable64.returns, fast64.returns);
    ASSERT_EQ(portable64.lows, fast64.lows);
    ASSERT_EQ(portable64.holdsEofMark, fast64.holdsEofMark);
  }
}

TEST(LineStopTest, KnownBlocks) {
  std::vector<uint8_t> bytes(64, 'a');
  EXPECT_EQ(line_stop_portable::lineStopIn16(bytes.data()), 16u);
  EXPECT_EQ(lineStopIn16(bytes.data()), 16u);
  bytes[9] = kEofMark;
  bytes[12] = kCarriageReturn;
  bytes[13] = kLineFeed;
  EXPECT_EQ(line_stop_portable::lineStopIn16(bytes.data()), 9u);
  EXPECT_EQ(lineStopIn16(bytes.data()), 9u);
  const LineBits16 bits = line_stop_portable::lineBitsIn16(bytes.data());
  EXPECT_EQ(bits.stops, (1u << 9) | (1u << 12));
  EXPECT_EQ(bits.returns, 1u << 12);
  EXPECT_EQ(bits.feeds, 1u << 13);
  bytes[63] = ' ';
  const LineBits64 wide = line_stop_portable::lineBitsIn64(bytes.data());
  EXPECT_EQ(wide.lows,
            (uint64_t{1} << 9) | (uint64_t{1} << 12) | (uint64_t{1} << 13) | (uint64_t{1} << 63));
  EXPECT_TRUE(wide.holdsEofMark);
}

}  // namespace
}  // namespace segcheck
