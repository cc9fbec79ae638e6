#include "run/command_line.h"

namespace segcheck {

namespace {

bool isSeparator(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

std::string commandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::string_view commandArgument(std::string_view tail, int k) {
  std::size_t at = 0;
  for (int word = 1;; ++word) {
    while (at < tail.size() && isSeparator(tail[at])) ++at;
    if (at == tail.size()) return {};
    std::size_t end = at;
    while (end < tail.size() && !isSeparator(tail[end])) ++end;
    if (word == k) return tail.substr(at, end - at);
    at = end;
  }
}

}  // namespace segcheck
