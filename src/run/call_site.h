// Where a call was made, for the location in the run-time error line: taken
// by a default argument (`CallSite site = CallSite::current()`), as
// std::source_location is in C++20. The checker is also compiled as C++17
// (check.cpp), where the compilers give the same through __builtin_FILE and
// __builtin_LINE.
#pragma once

namespace segcheck {

class CallSite {
 public:
  static constexpr CallSite current(const char* file = __builtin_FILE(),
                                    unsigned line = __builtin_LINE()) {
    return CallSite(file, line);
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }

 private:
  constexpr CallSite(const char* file, unsigned line) : file_(file), line_(line) {}
  const char* file_;
  unsigned line_;
};

}  // namespace segcheck
