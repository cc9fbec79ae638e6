#include "tools/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "support/process.h"

namespace segcheck {
namespace {

TEST(ReadWholeFileTest, MissingFileNamesWhatItIs) {
  std::string bytes;
  const Failure error = readWholeFile("/nonexistent-dir-of-segmake/x", "word list", bytes);
  EXPECT_EQ(error.code, 3);
  EXPECT_EQ(error.reason,
            "cannot open word list '/nonexistent-dir-of-segmake/x': No such file or directory");
}

TEST(ReadWholeFileTest, AFileOfNoKindNamedSaysOnlyItsName) {
  std::string bytes;
  const Failure error = readWholeFile("/nonexistent-dir-of-segpack/x", "", bytes);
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
  const Failure error = readWholeFile(dir.path(), "text file", bytes);
  EXPECT_EQ(error.code, 5);
  EXPECT_EQ(error.reason, "cannot open text file '" + dir.path() + "': Is a directory");
}

// Blocks of at most 64 KiB that, put together, are the file; a handle that
// cannot be read is named as asked.
TEST(ReadInBlocksTest, HandsEveryByteInBlocksOfBoundedSize) {
  const test::ScratchDir dir;
  std::string content(200000, '\0');
  for (std::size_t k = 0; k < content.size(); ++k) content[k] = static_cast<char>(k * 7 % 251);
  const std::string path = dir.path() + "/big";
  test::writeFile(path, content);
  std::string joined;
  std::size_t largest = 0;
  const BlockTaker take = [&](std::string_view block) {
    joined.append(block);
    largest = std::max(largest, block.size());
  };
  ASSERT_FALSE(readInBlocks(path, "", take));
  EXPECT_EQ(joined, content);
  EXPECT_LE(largest, std::size_t{1} << 16);

  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  const Failure error = readHandleInBlocks(folder, "standard input", take);
  ::close(folder);
  EXPECT_NE(error.code, 0);
  EXPECT_EQ(error.reason, "cannot read (standard input): Is a directory");
  EXPECT_EQ(readInBlocks(dir.path() + "/none", "instance file", take).reason,
            "cannot open instance file '" + dir.path() + "/none': No such file or directory");
}

}  // namespace
}  // namespace segcheck
