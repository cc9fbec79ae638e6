// A package tree written as a zip archive with libzip: every folder and file
// under the archive's root, each with its Unix mode stored (0755 folders and
// programs, 0644 files), so that unzip and the judges' importers keep the
// executable bits.
#pragma once

#include <string>

#include "textio/failure.h"
#include "tools/package_tree.h"

namespace segcheck {

// Writes `tree` as the archive `output`, which must not exist. libzip writes
// the archive under a temporary name and renames it when it is complete, so
// a failure leaves no archive behind.
Failure writePackageZip(const PackageTree& tree, const std::string& output);

}  // namespace segcheck
