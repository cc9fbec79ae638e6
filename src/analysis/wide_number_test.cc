#include "analysis/wide_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace segcheck {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t{0};

bool same(const WideNumber& a, const WideNumber& b) {
  return a.high == b.high && a.low == b.low;
}

// Halves drawn so that equal halves, all ones and zeros come up often.
uint64_t half(std::mt19937_64& random) {
  switch (random() % 4) {
    case 0:
      return 0;
    case 1:
      return kAllOnes - random() % 3;
    case 2:
      return random() % 4;
    default:
      return random();
  }
}

TEST(WideNumberTest, KnownProducts) {
  struct Case {
    const char* name;
    uint64_t a, b;
    WideNumber product;
  };
  const Case cases[] = {
      {"zero", 0, kAllOnes, {0, 0}},
      {"one", 1, 0x0123456789ABCDEF, {0, 0x0123456789ABCDEF}},
      {"two to the 32 squared", uint64_t{1} << 32, uint64_t{1} << 32, {1, 0}},
      {"largest", kAllOnes, kAllOnes, {kAllOnes - 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same(multiplyWide(c.a, c.b), c.product)) << c.name;
    EXPECT_TRUE(same(wide_number_portable::multiplyWide(c.a, c.b), c.product)) << c.name;
  }
}

TEST(WideNumberTest, OrderIsTheHighHalfsThenTheLowHalfs) {
  EXPECT_TRUE((WideNumber{0, kAllOnes} < WideNumber{1, 0}));
  EXPECT_FALSE((WideNumber{1, 0} < WideNumber{1, 0}));
  EXPECT_TRUE((WideNumber{1, 1} > WideNumber{1, 0}));
  EXPECT_TRUE(wide_number_portable::before({0, kAllOnes}, {1, 0}));
  EXPECT_FALSE(wide_number_portable::before({1, 0}, {1, 0}));
}

TEST(WideNumberTest, KeepHighBitsClearsTheRest) {
  const WideNumber all{kAllOnes, kAllOnes};
  EXPECT_TRUE(same(keepHighBits(all, 16), WideNumber{0xFFFF000000000000, 0}));
  EXPECT_TRUE(same(keepHighBits(all, 64), WideNumber{kAllOnes, 0}));
  EXPECT_TRUE(same(keepHighBits(all, 120), WideNumber{kAllOnes, 0xFFFFFFFFFFFFFF00}));
  EXPECT_TRUE(same(wide_number_portable::keepHighBits(all, 16), WideNumber{0xFFFF000000000000, 0}));
  EXPECT_TRUE(same(wide_number_portable::keepHighBits(all, 64), WideNumber{kAllOnes, 0}));
  EXPECT_TRUE(
      same(wide_number_portable::keepHighBits(all, 120), WideNumber{kAllOnes, 0xFFFFFFFFFFFFFF00}));
}

TEST(WideNumberTest, PortableDefinitionsEqualTheCompilersOnRandomNumbers) {
  std::mt19937_64 random(22);
  for (int round = 0; round < 100000; ++round) {
    const WideNumber a{half(random), half(random)};
    const WideNumber b = random() % 4 == 0 ? WideNumber{a.high, half(random)}
                                           : WideNumber{half(random), half(random)};
    ASSERT_EQ(wide_number_portable::before(a, b), a < b);
    ASSERT_EQ(wide_number_portable::before(b, a), a > b);
    const int bits = 1 + static_cast<int>(random() % 127);
    ASSERT_TRUE(same(wide_number_portable::keepHighBits(a, bits), keepHighBits(a, bits))) << bits;
    ASSERT_TRUE(
        same(wide_number_portable::multiplyWide(a.high, b.low), multiplyWide(a.high, b.low)))
        << a.high << " * " << b.low;
  }
}

}  // namespace
}  // namespace segcheck
