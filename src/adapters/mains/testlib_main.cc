// segcheck-testlib: the checker as a testlib-convention checker (judge_conventions.h).

#include "adapters/judge_conventions.h"
#include "run/process_setup.h"

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  return segcheck::testlibChecker(segcheck::programArguments(argc, argv));
}
