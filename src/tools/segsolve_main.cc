// segsolve INSTANCE [OUTPUT]: writes one least segmentation of the instance's
// text in the answer format.

#include <cstdio>
#include <string>
#include <string_view>

#include "run/process_setup.h"
#include "textio/exit_codes.h"
#include "tools/solver.h"

namespace {

constexpr const char* kUsage =
    "usage: segsolve INSTANCE [OUTPUT]\n"
    "\n"
    "Writes a least segmentation of INSTANCE's text to OUTPUT (standard output\n"
    "when missing), in the answer format segcheck judges: the words separated by\n"
    "single spaces, then \".\", then CR LF; \"0\" and CR LF when the text has no\n"
    "segmentation; \".\" and CR LF for an empty text. Among least segmentations\n"
    "the one printed is chosen from the end: the last word is the longest that\n"
    "still allows the least count, then the same for the text before it.\n"
    "\n"
    "The instance is read with segcheck's own loading. A failure is one line on\n"
    "standard error and exit status = segcheck's run-time error code (2 file not\n"
    "found, 100 no closing '.' on line 1, 201 text too long, ...); OUTPUT is then\n"
    "not created. Exit status 1: the text has a segmentation but holds a space or\n"
    "a '.', which no answer can spell, so segcheck accepts no answer (nothing is\n"
    "written). Exit status 64: wrong usage.\n";

}  // namespace

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return segcheck::kSolved;
  }
  if (argc < 2 || argc > 3 || std::string_view(argv[1]).empty()) {
    std::fputs(kUsage, stderr);
    return segcheck::kSolverUsage;
  }
  const std::string_view output = argc == 3 ? std::string_view(argv[2]) : std::string_view();
  const segcheck::ToolError error = segcheck::solveInstance(argv[1], output);
  if (error) {
    std::fprintf(stderr, "segsolve: %s (error %d)\n", error.reason.c_str(), error.code);
    return error.code & 0xFF;
  }
  return segcheck::kSolved;
}
