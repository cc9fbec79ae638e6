// segcheck-cms: the checker as a CMS comparator (judge_conventions.h).

#include "adapters/judge_conventions.h"
#include "run/process_setup.h"

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  return segcheck::cmsComparator(segcheck::programArguments(argc, argv));
}
