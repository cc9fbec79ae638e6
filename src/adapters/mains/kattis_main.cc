// segcheck-kattis: the checker as a Kattis and DOMjudge output validator (judge_conventions.h).

#include "adapters/judge_conventions.h"
#include "run/process_setup.h"

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  return segcheck::kattisValidator(segcheck::programArguments(argc, argv));
}
