// A package tree written as a zip archive with libzip: every folder and file
// under the archive's root, each with its Unix mode stored (0755 folders and
// programs, 0644 files), so that unzip and the judges' importers keep the
// executable bits.
#pragma once

#include <string>

#include "textio/failure.h"
#include "tools/package_tree.h"

namespace segcheck {

// Writes `tree` as the archive `output`, which must not exist. The archive is
// written in a folder beside `output` and linked to it when it is complete,
// so a failure leaves no archive behind. A setter's file is read by libzip in
// blocks, and must still be the file it was when identified once the
// archive is written, else nothing is written.
Failure writePackageZip(const PackageTree& tree, const std::string& output);

}  // namespace segcheck
