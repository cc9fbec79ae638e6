#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace segcheck {
namespace {

struct TailCase {
  const char* name;
  std::string tail;
  std::vector<std::string> words;  // arguments 1, 2, ... as they must come out
};

const TailCase kTailCases[] = {
    {"single spaces", "in x ans x out", {"in", "x", "ans", "x", "out"}},
    {"several spaces and tabs", "in  \t x\t\tans   x \tout", {"in", "x", "ans", "x", "out"}},
    {"leading and trailing blanks", "  \tin x ans  ", {"in", "x", "ans"}},
    {"control bytes separate",
     std::string("in\x01x\x1f"
                 "ans\rx\nout"),
     {"in", "x", "ans", "x", "out"}},
    {"quotation marks are ordinary bytes", "\"my file\" x 'a'", {"\"my", "file\"", "x", "'a'"}},
    {"backslash is ordinary", "a\\ b", {"a\\", "b"}},
    {"bytes above 127 belong to words", "\xc3\xa9t\xe9 x", {"\xc3\xa9t\xe9", "x"}},
    {"empty tail", "", {}},
    {"blanks only", " \t ", {}},
};

TEST(CommandArgumentTest, SplitsTheTail) {
  for (const TailCase& c : kTailCases) {
    SCOPED_TRACE(c.name);
    for (std::size_t k = 0; k < c.words.size(); ++k) {
      EXPECT_EQ(commandArgument(c.tail, static_cast<int>(k + 1)), c.words[k]) << "word " << k + 1;
    }
    // Beyond the last word every argument is empty.
    EXPECT_EQ(commandArgument(c.tail, static_cast<int>(c.words.size() + 1)), "");
    EXPECT_EQ(commandArgument(c.tail, 99), "");
  }
}

TEST(CommandTailTest, JoinsArgumentsBySingleSpaces) {
  const char* argv[] = {"segcheck", "in.txt", "", "a b", "x\ty"};
  EXPECT_EQ(commandTail(5, argv), "in.txt  a b x\ty");
  EXPECT_EQ(commandTail(1, argv), "");
  // An empty argument vanishes and one holding a blank splits into words.
  const std::string tail = commandTail(5, argv);
  EXPECT_EQ(commandArgument(tail, 2), "a");
  EXPECT_EQ(commandArgument(tail, 3), "b");
  EXPECT_EQ(commandArgument(tail, 4), "x");
  EXPECT_EQ(commandArgument(tail, 5), "y");
}

}  // namespace
}  // namespace segcheck
