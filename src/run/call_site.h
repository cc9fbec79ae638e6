// Where a call was made, for the location in the run-time error line: taken
// by a default argument (`CallSite site = CallSite::current()`), as
// std::source_location is in C++20. The checker is also compiled as C++17
// (check.cpp), where the compilers give the same through __builtin_FILE and
// __builtin_LINE (GCC, Clang, and MSVC from Visual Studio 2019 16.6 on). An
// older compiler without them names this header's line instead of the
// caller's: the location is less useful, the reason beside it the same.
#pragma once

#if defined(__GNUC__) || defined(__clang__) || (defined(_MSC_VER) && _MSC_VER >= 1926)
#define SEGCHECK_CALLER_FILE __builtin_FILE()
#define SEGCHECK_CALLER_LINE __builtin_LINE()
#else
#define SEGCHECK_CALLER_FILE __FILE__
#define SEGCHECK_CALLER_LINE __LINE__
#endif

namespace segcheck {

class CallSite {
 public:
  static constexpr CallSite current(const char* file = SEGCHECK_CALLER_FILE,
                                    unsigned line = SEGCHECK_CALLER_LINE) {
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
