// The fuzz target's properties, checked here without a fuzzer: on every
// input of the fuzz corpus (the seeds and every crash the fuzzer found, kept
// as regressions), and on inputs that break each property's premises.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz_case.h"

namespace segfuzz {
namespace {

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

TEST(FuzzCorpusTest, EveryInputKeepsEveryProperty) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SEGCHECK_FUZZ_CORPUS)) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(checkOneRun(contentOf(entry.path())), "");
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "the corpus is missing";
}

TEST(FuzzCaseTest, SplitsAtTheFirstSeparator) {
  const std::string data = joinInput("abc.\r\na\r\n", joinInput("a", "b"));
  const SplitInput input = splitInput(data);
  EXPECT_EQ(input.instance, "abc.\r\na\r\n");
  EXPECT_EQ(input.answer, joinInput("a", "b"));
}

TEST(FuzzCaseTest, WithoutSeparatorTheAnswerIsEmpty) {
  const SplitInput input = splitInput("abc.");
  EXPECT_EQ(input.instance, "abc.");
  EXPECT_EQ(input.answer, "");
}

TEST(FuzzCaseTest, KnowsEveryVerdictLineAndNoOther) {
  const struct {
    const char* line;
    bool known;
  } kLines[] = {
      {"PCT=10 OK", true},
      {"PCT=0 Nu exista fisier de iesire", true},
      {"PCT=0 Pentru cazul dat nu exista solutie", true},
      {"PCT=0 Sirul s-a terminat prea repede", true},
      {"PCT=0 Cuvant mai mare de 16 caractere", true},
      {"PCT=0 Mai multe spatii la rand sau spatiu la inceput", true},
      {"PCT=0 Numarul de cuvinte nu e minim ", true},
      {"PCT=0 Cuvantul : abcdefghijklmnop nu exista in dictionar", true},
      {"PCT=0 Caracter incorect : \"\r\" in loc de \"a\"", true},
      {"PCT=0 Cuvantul :  nu exista in dictionar", false},
      {"PCT=0 Cuvantul : abcdefghijklmnopq nu exista in dictionar", false},
      {"PCT=0 Caracter incorect : \"ab\" in loc de \"a\"", false},
      {"PCT=0 Numarul de cuvinte nu e minim", false},
      {"PCT=10 OK ", false},
      {"PCT=0 ", false},
  };
  for (const auto& c : kLines) {
    EXPECT_EQ(isKnownVerdictLine(c.line), c.known) << c.line;
  }
}

TEST(FuzzCaseTest, AcceptsAStopThatLeavesTheVerdictFile) {
  EXPECT_EQ(checkOneRun(joinInput("abc\r\n", "a.")), "");
}

TEST(ReferenceVerdictTest, JudgesInstancesOfTheSimpleForm) {
  const std::string abc = "abc.\r\na\r\nb\r\nc\r\nab\r\nbc\r\n";
  const std::string xab = "xab.\r\nab\r\nb\r\n";
  const struct {
    const char* name;
    std::string instance;
    std::string answer;
    std::optional<std::string> verdict;
  } kCases[] = {
      {"least", abc, "a bc.", "PCT=10 OK"},
      {"not least", abc, "a b c.", "PCT=0 Numarul de cuvinte nu e minim "},
      {"not a word", abc, "abc.", "PCT=0 Cuvantul : abc nu exista in dictionar"},
      {"space first", abc, " a bc.", "PCT=0 Mai multe spatii la rand sau spatiu la inceput"},
      {"ends early", abc, "a.", "PCT=0 Sirul s-a terminat prea repede"},
      {"no full stop", abc, "a bc", "PCT=0 Caracter incorect : \"\x1a\" in loc de \".\""},
      {"no solution", xab, "0", "PCT=10 OK"},
      {"no solution, empty", xab, "", "PCT=0 Pentru cazul dat nu exista solutie"},
      {"word of 17", "aaaaaaaaaaaaaaaaa.\r\na\r\n", "aaaaaaaaaaaaaaaaa.",
       "PCT=0 Cuvant mai mare de 16 caractere"},
      {"words after blanks, LF and a lone CR", "abc.\r\n \n\tab\rc\r\n", "ab c.", "PCT=10 OK"},
      {"dictionary ends at 26", "abc.\r\nab\x1a\r\nc\r\n", "ab c.",
       "PCT=0 Pentru cazul dat nu exista solutie"},
      {"full stop inside the text", "a.b.\r\na\r\n", "a.", std::nullopt},
      {"no full stop on line 1", "abc\r\na\r\n", "a.", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(referenceVerdict(c.instance, c.answer), c.verdict) << c.name;
  }
}

}  // namespace
}  // namespace segfuzz
