// A package tree written as a folder and as a zip archive: a setter's file
// referred to by the tree is copied byte for byte, and one that changed
// after it was identified refuses the package, leaving nothing behind.

#include "tools/package_tree.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "textio/exit_codes.h"
#include "tools/package_zip.h"

namespace segcheck {
namespace {

using test::readFile;
using test::ScratchDir;
using test::writeFile;

enum class Writer { kFolder, kZip };

Failure writeAs(Writer writer, const PackageTree& tree, const std::string& output) {
  return writer == Writer::kFolder ? writePackageFolder(tree, output)
                                   : writePackageZip(tree, output);
}

// The bytes of one file of the written package.
std::optional<std::string> packaged(Writer writer, const std::string& output,
                                    const std::string& path) {
  if (writer == Writer::kFolder) return readFile(output + "/" + path);
  int error = 0;
  zip_t* archive = zip_open(output.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return std::nullopt;
  std::optional<std::string> bytes;
  zip_stat_t stat;
  if (zip_stat(archive, path.c_str(), 0, &stat) == 0) {
    if (zip_file_t* file = zip_fopen(archive, path.c_str(), 0)) {
      std::string read(stat.size, '\0');
      if (zip_fread(file, read.data(), stat.size) == static_cast<zip_int64_t>(stat.size)) {
        bytes = std::move(read);
      }
      zip_fclose(file);
    }
  }
  zip_discard(archive);
  return bytes;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* directory = opendir(folder.c_str());
  while (const dirent* entry = directory ? readdir(directory) : nullptr) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (directory) closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

// More than one copy block, ending in the middle of one, with CR LF lines
// and every byte value.
std::string largeInstance() {
  std::string bytes = "abc.\r\n";
  for (int k = 0; bytes.size() < 200 * 1024 + 7; ++k) {
    bytes += static_cast<char>(k & 0xFF);
    if (k % 40 == 39) bytes += "\r\n";
  }
  return bytes;
}

class PackageTreeTest : public testing::TestWithParam<Writer> {};

TEST_P(PackageTreeTest, SetterFilesAreCopiedByteForByte) {
  ScratchDir dir;
  const std::string instance = largeInstance();
  const std::string source = dir.write("t1.in", instance);
  PackageTree tree;
  tree.add("problem.yaml", "name: x\n");
  FileContent content;
  ASSERT_FALSE(identifySourceFile(source, content.source));
  tree.add("data/secret/t1.in", content);
  EXPECT_EQ(tree.totalBytes(), 8 + instance.size());
  const std::string output = dir.file(GetParam() == Writer::kFolder ? "pk" : "pk.zip");
  const Failure error = writeAs(GetParam(), tree, output);
  ASSERT_FALSE(error) << error.reason;
  EXPECT_EQ(packaged(GetParam(), output, "data/secret/t1.in"), instance);
  EXPECT_EQ(packaged(GetParam(), output, "problem.yaml"), "name: x\n");
  if (GetParam() == Writer::kFolder) {
    struct stat status;
    ASSERT_EQ(stat((output + "/data/secret/t1.in").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, kFileMode);
  }
}

TEST_P(PackageTreeTest, ASetterFileChangedAfterItWasCheckedWritesNothing) {
  struct Case {
    const char* name;
    // Changes the file at `path`, or the identity taken of it.
    std::function<void(const std::string& path, SourceFile& source)> change;
  };
  const Case cases[] = {
      {"grown",
       [](const std::string& path, SourceFile&) { writeFile(path, largeInstance() + "x\r\n"); }},
      {"cut short", [](const std::string& path,
                       SourceFile&) { writeFile(path, largeInstance().substr(0, 70000)); }},
      {"replaced by a file of the same size",
       [](const std::string& path, SourceFile&) {
         writeFile(path + ".new", largeInstance());
         ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
       }},
      // A rewrite in place that keeps the size: the change time moves on,
      // even within the same clock tick as seen here.
      {"rewritten in place",
       [](const std::string& path, SourceFile& source) {
         std::string bytes = largeInstance();
         bytes[100] = 'q';
         writeFile(path, bytes);
         source.identity.changed.tv_sec -= 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string source = dir.write("t1.in", largeInstance());
    PackageTree tree;
    FileContent content;
    ASSERT_FALSE(identifySourceFile(source, content.source));
    c.change(source, content.source);
    tree.add("data/secret/t1.in", content);
    const std::string output = dir.file(GetParam() == Writer::kFolder ? "pk" : "pk.zip");
    const Failure error = writeAs(GetParam(), tree, output);
    EXPECT_EQ(error.code, kGeneralFailure);
    EXPECT_EQ(error.reason, "'" + source + "' changed after it was checked; run segpack again");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"t1.in"});
  }
}

TEST_P(PackageTreeTest, ASetterFileRemovedAfterItWasCheckedWritesNothing) {
  ScratchDir dir;
  const std::string source = dir.write("t1.in", "abc.\r\nabc\r\n");
  PackageTree tree;
  FileContent content;
  ASSERT_FALSE(identifySourceFile(source, content.source));
  tree.add("data/secret/t1.in", content);
  ASSERT_EQ(unlink(source.c_str()), 0);
  const std::string output = dir.file(GetParam() == Writer::kFolder ? "pk" : "pk.zip");
  EXPECT_TRUE(writeAs(GetParam(), tree, output));
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Writers, PackageTreeTest, testing::Values(Writer::kFolder, Writer::kZip),
                         [](const testing::TestParamInfo<Writer>& info) {
                           return info.param == Writer::kFolder ? "Folder" : "Zip";
                         });

}  // namespace
}  // namespace segcheck
