// The Polygon problem package: problem.xml, the tests and their answers in
// Polygon's names (tests/01, tests/01.a, ... in the setter's order), the
// checker as one testlib source (files/check.cpp, the build's check.cpp), the
// accepted solution and the wrong-answer submissions. The instances keep
// their bytes, CR LF line ends included. Nothing here reads or writes a
// file; the tree is written whole by package_tree or package_zip.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/package_layout.h"
#include "tools/package_tree.h"

namespace segcheck {

// The test's file name in the package: its number from 1, two digits at
// least (Polygon's tests/%02d).
std::string polygonTestName(int number);

// problem.xml: the problem's short name and name, one test set "tests" with
// each test (samples marked) and its answer, the time limit (content's
// seconds, in milliseconds) and 256 MiB of memory, the checker
// files/check.cpp of type cpp.g++17, the solution tagged main and the wrong
// answers tagged wrong-answer.
std::string polygonProblemXml(const PackageContent& content,
                              const std::vector<PackagedTest>& tests);

// Adds every file of the package.
void addPolygonPackage(const PackageContent& content, const std::vector<PackagedTest>& tests,
                       PackageTree& tree);

}  // namespace segcheck
