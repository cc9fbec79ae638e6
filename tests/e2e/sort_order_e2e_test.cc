// The one place where the order in which the position sort leaves equal keys
// shows in a verdict: a text that reaches the word area, and a word holding
// ".". The text "a." + 14 zeros + 32,032 letters b + "a": when the index is
// built, the keys of positions 1 and 32,049 are both a, "." and zeros; the
// word a.a.a.a.a.a.a.a. in the word area then makes the store at 32,049 read
// as the word, and the partition sort's order (32,049 before 1) makes its
// search mark position 1 as well. So the text can be spelled, and the answer
// 0 is refused at its first byte.

#include <gtest/gtest.h>

#include <string>

#include "support/checker_case.h"
#include "support/checker_texts.h"

namespace segcheck::test {
namespace {

std::string repeatedText(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(SortOrder, ShowsInTheVerdictOfAWordWithAFullStopOnTheLongestText) {
  const std::string text =
      std::string("a.") + std::string(14, '\0') + std::string(32032, 'b') + "a";
  ASSERT_EQ(text.size(), 32049u);
  const CheckerCase c{
      .name = "equal keys into the word area",
      .instance = lines({text + ".", "a", "b", "a.a.a.a.a.a.a.a."}),
      .answer = lines({"0"}),
      .standardError =
          rejected("the answer has \"0\" where the text has \"a\"; at answer byte 1 (word 1), "
                   "text byte 1: |a|." +
                   repeatedText("\\x00", 11) + "\xe2\x80\xa6"),
      .verdict = "PCT=0 Caracter incorect : \"0\" in loc de \"a\"\r\n",
  };
  EXPECT_EQ(runCheckerCase(c), "");
}

}  // namespace
}  // namespace segcheck::test
