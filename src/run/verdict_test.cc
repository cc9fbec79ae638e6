#include "run/verdict.h"

#include <gtest/gtest.h>

#include <string>

namespace segcheck {
namespace {

TEST(FailureLineTest, PrefixesTheMessageAndCutsTheLineTo255) {
  EXPECT_EQ(failureLine("Sirul s-a terminat prea repede"), "PCT=0 Sirul s-a terminat prea repede");
  // The trailing space of a message stays.
  EXPECT_EQ(failureLine("Numarul de cuvinte nu e minim "), "PCT=0 Numarul de cuvinte nu e minim ");

  std::string message(255, 'm');
  message[248] = 'L';  // the last character that still fits
  const std::string line = failureLine(message);
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line, "PCT=0 " + message.substr(0, 249));
  EXPECT_EQ(line.back(), 'L');

  EXPECT_EQ(failureLine(std::string(249, 'x')).size(), 255u) << "a line of exactly 255 is kept";
  // Bytes of any value pass unchanged.
  EXPECT_EQ(failureLine(std::string("\r\x1a\xff\0", 4)), std::string("PCT=0 \r\x1a\xff\0", 10));
}

}  // namespace
}  // namespace segcheck
