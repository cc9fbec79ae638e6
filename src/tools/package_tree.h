// A judge package held in memory before anything is written: every file
// with its path inside the package, its bytes and whether it is a program.
// It is written out whole, as a folder or as a zip archive (package_zip.h),
// or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textio/failure.h"

namespace segcheck {

struct PackageFile {
  // Relative, with "/" between the parts ("data/secret/t1.in").
  std::string path;
  std::string bytes;
  // Written with mode 0755 (a program or script), else 0644.
  bool executable = false;
};

struct PackageTree {
  std::vector<PackageFile> files;

  void add(std::string path, std::string bytes, bool executable = false);
  // The sum of the files' sizes.
  std::uint64_t totalBytes() const;
  // Every folder that holds a file, parents first, each once ("data",
  // "data/secret", ...).
  std::vector<std::string> folders() const;
};

inline constexpr unsigned kFileMode = 0644;
inline constexpr unsigned kProgramMode = 0755;
inline constexpr unsigned kFolderMode = 0755;

// Writes the tree as the folder `output`, which must not exist: the files
// are written into a new folder beside it, which is renamed to `output` once
// all are written, and removed again on any failure. Modes are set
// explicitly (0644, 0755), whatever the umask.
Failure writePackageFolder(const PackageTree& tree, const std::string& output);

}  // namespace segcheck
