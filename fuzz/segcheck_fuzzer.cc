// libFuzzer entry: each input is one whole check made in-process (see
// fuzz_case.h); a run that breaks a property aborts with what it broke.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem =
      segfuzz::checkOneRun(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) {
    std::fprintf(stderr, "segcheck property broken: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
