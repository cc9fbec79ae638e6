#include "analysis/instance_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/occurrence_marking.h"
#include "support/process.h"
#include "support/text_tables.h"
#include "textio/exit_codes.h"
#include "textio/text_reader.h"

namespace segcheck {
namespace {

// The instance file's bytes analysed from a fresh reader and fresh tables.
struct Analysed {
  test::TextTablesPtr tables = test::newTextTables();
  InstanceAnalysis analysis;
  std::vector<std::string> visited;
};

Analysed analyse(const std::string& bytes) {
  const test::ScratchDir dir;
  Analysed analysed;
  TextReader reader;
  reader.openForReading(dir.write("in.txt", bytes));
  EXPECT_EQ(reader.errorCode(), 0);
  analysed.analysis = analyseInstance(reader, analysed.tables->text, [&](std::string_view word) {
    analysed.visited.emplace_back(word);
  });
  return analysed;
}

TEST(AnalyseInstance, LoadsIndexesAndMarksAsTheStepsOneByOne) {
  const std::string text = "thecatsatonthemat";
  const std::vector<std::string> words = {"the", "cat", "sat", "on",
                                          "mat", "at",  "x",   "thecatsatonthemat.."};
  std::string bytes = text + ".\r\n";
  for (const std::string& word : words) bytes += word + "\r\n";
  const Analysed analysed = analyse(bytes);
  EXPECT_FALSE(analysed.analysis.failure) << analysed.analysis.failure.reason;
  EXPECT_EQ(analysed.analysis.dictionaryWords, static_cast<long>(words.size()));
  EXPECT_EQ(analysed.visited, words);

  // The same text through the steps of the word-by-word definition.
  test::TextTablesPtr plain = test::makeText(text);
  ASSERT_TRUE(test::buildIndex(*plain));
  for (const std::string& word : words) {
    markOccurrences(plain->store, plain->n, plain->positionTable(), plain->occurrenceMasks(), word);
  }
  const test::TextTables& tables = *analysed.tables;
  EXPECT_EQ(tables.n, 17);
  EXPECT_EQ(tables.masks, plain->masks);
  EXPECT_EQ(test::sortedPositions(tables), test::sortedPositions(*plain));
  EXPECT_EQ(tables.masks[1], 0x0004) << "the";
  EXPECT_EQ(tables.masks[5], 0x0002) << "at";
}

TEST(AnalyseInstance, ReturnsTheFailureThatEndsIt) {
  struct Case {
    const char* name;
    std::string bytes;
    int code;
    std::string reason;
  };
  const Case cases[] = {
      {"no closing full stop", "abc\r\nab\r\n", kMalformedTextLine,
       "the instance's first line has no closing '.' (lines must end with CR LF)"},
      {"text too long", std::string(kTextCapacity, 'v') + ".\r\n", kTextTooLong,
       "the instance's text is longer than 32049 bytes"},
  };
  for (const Case& c : cases) {
    const Analysed analysed = analyse(c.bytes);
    EXPECT_EQ(analysed.analysis.failure.code, c.code) << c.name;
    EXPECT_EQ(analysed.analysis.failure.reason, c.reason) << c.name;
    EXPECT_EQ(analysed.analysis.dictionaryWords, 0) << c.name;
    EXPECT_TRUE(analysed.visited.empty()) << c.name;
    EXPECT_EQ(analysed.tables->n, 0) << c.name;
  }
}

TEST(AnalyseInstance, TellsAReadFailureWithTheReadersCode) {
  test::TextTablesPtr tables = test::newTextTables();
  TextReader reader;  // never opened
  const InstanceAnalysis analysis = analyseInstance(reader, tables->text);
  EXPECT_EQ(analysis.failure.code, kNotOpenForReading);
  EXPECT_EQ(analysis.failure.reason, "cannot read instance file (standard input)");
}

}  // namespace
}  // namespace segcheck
