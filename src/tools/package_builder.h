// segpack's work: a folder of instances turned into a judge package, held in
// memory (package_tree.h) until every instance has passed.
//
// The source folder holds NAME.in for each test and, where the setter has
// one, NAME.ans. Each instance is checked with segvalidate's validator; any
// error refuses the whole package. A given answer must be accepted by
// segcheck (judged in-process, as the adapters judge); a missing one is made
// by the solver. Tests are taken in byte order of their names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/failure.h"
#include "tools/package_layout.h"
#include "tools/package_sources.h"
#include "tools/package_tree.h"

namespace segcheck {

enum class PackageLayout { kKattis, kCms, kPolygon };

struct PackageRequest {
  PackageLayout layout = PackageLayout::kKattis;
  std::string source;
  // Instances whose file name (with or without ".in") matches this glob are
  // samples; empty: none.
  std::string samplesGlob;
  // The folder holding segcheck-kattis, segvalidate-kattis and segcheck-cms.
  std::string binaryFolder;
  // What the package says besides its tests (package_layout.h).
  PackageContent content;
  // The source entries that cannot be used are left out with a warning
  // that names each, instead of refusing the package.
  bool allowSkips = false;
};

struct PackageSummary {
  int tests = 0;
  int samples = 0;
  int answersMade = 0;
  std::uint64_t bytes = 0;
  // CMS: which setter's file each inputK.txt is (cmsTestNames).
  std::string testNames;
  // Told on standard error, not a refusal (a binary that is not statically
  // linked).
  std::vector<std::string> warnings;
};

// Called before each instance is checked: k from 1 to n.
using PackageProgress = std::function<void(int k, int n, std::string_view name)>;

// The instances of the folder, sorted by name; NAME.ans beside each NAME.in
// when it exists. A folder that cannot be read is an error.
Failure listSourceInstances(const std::string& folder, const std::string& samplesGlob,
                            std::vector<SourceInstance>& instances);

// Whether `name` may be a file name in a Kattis package: letters, digits,
// ".", "_" and "-", at least two, beginning and ending with a letter or
// digit.
bool isKattisFileName(std::string_view name);

// Whether the name is a Kattis problem short name: lowercase letters and
// digits only.
bool isKattisShortName(std::string_view name);

// Builds the package tree. The binaries are read first: a missing one
// refuses the package before any instance is checked. On a refusal (a
// missing binary, an unusable source entry unless request.allowSkips, an
// instance with a validation error, an answer segcheck rejects, an instance
// no answer can spell) the error's reason tells every problem found, one
// per line, and `tree` is to be dropped.
Failure buildPackage(const PackageRequest& request, const PackageProgress& progress,
                     PackageTree& tree, PackageSummary& summary);

// Whether the ELF executable asks for a program interpreter (the dynamic
// loader), that is, is not statically linked.
bool isDynamicallyLinked(std::string_view executable);

}  // namespace segcheck
