// Which entries of segpack's source folder become tests, and what is said
// about every other entry that looks like a test or an answer: nothing that
// looks like one is left out without a word.
//
// NAME.in is an instance and NAME.ans beside it its answer. An entry with
// either ending that cannot be used (a dangling or looping symbolic link, a
// folder, a FIFO, a device, ".in" with no NAME, the ending in other
// letter case such as X.IN) is a refusal: the package is not written, and
// in particular an unusable NAME.ans is never replaced by the solver's
// answer. An answer without its instance, a --samples pattern that matches
// no instance, and names that differ only in letter case (which collide
// where the package is unpacked on a file system that ignores case) are
// warnings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "textio/failure.h"

namespace segcheck {

// One instance of the source folder.
struct SourceInstance {
  std::string name;  // without ".in"
  std::string instancePath;
  std::string answerPath;  // empty: no NAME.ans
  bool sample = false;
};

struct SourceScan {
  std::vector<SourceInstance> instances;  // sorted by name
  // One line each, naming the entry and why it cannot be used.
  std::vector<std::string> refusals;
  std::vector<std::string> warnings;
};

// Whether `name` is an identifier: ASCII letters, digits and "_", not
// beginning with a digit, at least one byte. (What a CMS task name should be.)
bool isIdentifier(std::string_view name);

// Reads the folder once. A folder that cannot be read is the error.
Failure scanSourceFolder(const std::string& folder, const std::string& samplesGlob,
                         SourceScan& scan);

}  // namespace segcheck
