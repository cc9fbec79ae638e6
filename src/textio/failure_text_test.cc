#include "textio/failure_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "textio/exit_codes.h"

namespace segcheck {
namespace {

TEST(CannotMessageTest, NamesTheFileAndTheReason) {
  EXPECT_EQ(cannotMessage("open instance file", "in.txt", "No such file or directory"),
            "cannot open instance file 'in.txt': No such file or directory");
  EXPECT_EQ(cannotMessage("read answer file", "", "Bad file descriptor", "standard input"),
            "cannot read answer file (standard input): Bad file descriptor");
  EXPECT_EQ(cannotMessage("write the score", "", "Bad file descriptor"),
            "cannot write the score: Bad file descriptor");
  EXPECT_EQ(cannotMessage("close instance file", "in.txt", ""),
            "cannot close instance file 'in.txt'");
}

TEST(DescribeSystemErrorTest, IsTheSystemsText) {
  EXPECT_EQ(describeSystemError(ENOENT), "No such file or directory");
}

TEST(FileFailureMessageTest, TellsTheObjectsFailure) {
  TextReader reader;
  reader.openForReading("/nonexistent-directory/in.txt");
  EXPECT_EQ(fileFailureMessage(reader, "open instance file"),
            "cannot open instance file '/nonexistent-directory/in.txt': No such file or directory");
  TextWriter writer(-1);
  writer.createForWriting("");
  writer.writeText("x");
  writer.close();
  ASSERT_NE(writer.errorCode(), 0);
  EXPECT_EQ(fileFailureMessage(writer, "write verdict file"),
            "cannot write verdict file (standard output): Bad file descriptor");
}

TEST(FileFailureTest, CarriesTheCodeWithTheMessage) {
  TextReader reader;
  reader.openForReading("/nonexistent-directory/in.txt");
  const Failure failure = fileFailure(reader, "open instance file");
  EXPECT_TRUE(failure);
  EXPECT_EQ(failure.code, reader.errorCode());
  EXPECT_EQ(failure.code, kPathNotFound);
  EXPECT_EQ(failure.reason,
            "cannot open instance file '/nonexistent-directory/in.txt': No such file or directory");

  TextReader fine(-1);
  const Failure none = fileFailure(fine, "read instance file");
  EXPECT_FALSE(none);
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.reason, "");
}

}  // namespace
}  // namespace segcheck
