// A judge package described before anything is written: every file with
// its path inside the package, its content and whether it is a program.
// Small files are held as bytes; the setter's instances and answers, which
// may be large, are held as a reference to the file and copied when the
// package is written, so that memory does not grow with their sizes. It is
// written out whole, as a folder or as a zip archive (package_zip.h), or not
// at all.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "textio/failure.h"

namespace segcheck {

// What a file of the setter's was when it was checked: the package takes
// its bytes only while it is still that file. Any write, truncation, rename
// or change of mode changes the change time (ctime), which no program can
// set back; the device and inode tell a replaced file.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileIdentity& other) const;
};

// A setter's file whose bytes go into the package as they are.
struct SourceFile {
  std::string path;
  FileIdentity identity;
};

// Notes what the file `path` is now (stat(2), following links). Taken before
// the file is checked, it is compared again when the bytes are copied.
Failure identifySourceFile(const std::string& path, SourceFile& source);

// The content of a package file: `bytes`, or, when source.path is not
// empty, the bytes of that file.
struct FileContent {
  std::string bytes;
  SourceFile source;

  bool fromFile() const { return !source.path.empty(); }
  std::uint64_t size() const;
};

struct PackageFile {
  // Relative, with "/" between the parts ("data/secret/t1.in").
  std::string path;
  FileContent content;
  // Written with mode 0755 (a program or script), else 0644.
  bool executable = false;
};

struct PackageTree {
  std::vector<PackageFile> files;

  void add(std::string path, std::string bytes, bool executable = false);
  void add(std::string path, FileContent content, bool executable = false);
  // The sum of the files' sizes.
  std::uint64_t totalBytes() const;
  // Every folder that holds a file, parents first, each once ("data",
  // "data/secret", ...).
  std::vector<std::string> folders() const;
};

inline constexpr unsigned kFileMode = 0644;
inline constexpr unsigned kProgramMode = 0755;
inline constexpr unsigned kFolderMode = 0755;

// Fails with kGeneralFailure, naming the file, when `source` is no longer
// the file it was when identified.
Failure checkSourceUnchanged(const SourceFile& source);

// Writes the tree as the folder `output`, which must not exist: the files
// are written into a new folder beside it, which is renamed to `output` once
// all are written, and removed again on any failure. A setter's file is
// copied through one buffer of a fixed size; it must be the file it was when
// identified, before and after the copy, and yield exactly its size in
// bytes, else nothing is written. Modes are set explicitly (0644, 0755),
// whatever the umask.
Failure writePackageFolder(const PackageTree& tree, const std::string& output);

}  // namespace segcheck
