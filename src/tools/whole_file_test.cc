#include "tools/whole_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

namespace segcheck {
namespace {

TEST(ReadWholeFileTest, MissingFileNamesWhatItIs) {
  std::string bytes;
  const ToolError error = readWholeFile("/nonexistent-dir-of-segmake/x", "word list", bytes);
  EXPECT_EQ(error.code, 3);
  EXPECT_EQ(error.reason,
            "cannot open word list '/nonexistent-dir-of-segmake/x': No such file or directory");
}

TEST(ReadWholeFileTest, AFileOfNoKindNamedSaysOnlyItsName) {
  std::string bytes;
  const ToolError error = readWholeFile("/nonexistent-dir-of-segpack/x", "", bytes);
  EXPECT_EQ(error.code, 3);
  EXPECT_EQ(error.reason, "cannot open '/nonexistent-dir-of-segpack/x': No such file or directory");
}

TEST(ReadWholeFileTest, ReadsEveryByteAcrossBlocks) {
  const test::ScratchDir dir;
  std::string content(200000, '\0');
  for (std::size_t k = 0; k < content.size(); ++k) content[k] = static_cast<char>(k * 7 % 251);
  const std::string path = dir.path() + "/big";
  test::writeFile(path, content);
  std::string bytes = "left over";
  ASSERT_FALSE(readWholeFile(path, "", bytes));
  EXPECT_EQ(bytes, content);
}

TEST(ReadWholeFileTest, ADirectoryIsRefusedAtTheOpening) {
  const test::ScratchDir dir;
  std::string bytes;
  const ToolError error = readWholeFile(dir.path(), "text file", bytes);
  EXPECT_EQ(error.code, 5);
  EXPECT_EQ(error.reason, "cannot open text file '" + dir.path() + "': Is a directory");
}

}  // namespace
}  // namespace segcheck
