// The checker's lines and the small instance that the tests' tables share.
#pragma once

#include <string>

#include "support/checker_case.h"

namespace segcheck::test {

inline const std::string kOk = "PCT=10 OK\r\n";

// The verdict line of a rejection.
inline std::string fail(const std::string& message) {
  return "PCT=0 " + message + "\r\n";
}

// The line segcheck writes on standard error on every rejection.
inline std::string rejected(const std::string& why) {
  return "segcheck: rejected: " + why + "\n";
}

// The run-time error line; matchesOutput takes "????:????" for any location.
inline std::string runtimeError(const std::string& code) {
  return "Runtime error " + code + " at ????:????.\r\n";
}

// Text abc with the words a, b, c, ab and bc: the least count is 2.
inline const std::string kAbc = lines({"abc.", "a", "b", "c", "ab", "bc"});

}  // namespace segcheck::test
