#include "support/case_name.h"

namespace segcheck::test {

std::string caseName(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    shown += letterOrDigit ? c : '_';
  }
  return shown;
}

}  // namespace segcheck::test
