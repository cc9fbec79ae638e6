// segcheck INSTANCE x ANSWER x VERDICT: judges one contestant's answer.

#include "checker/run_checker.h"
#include "run/command_line.h"
#include "run/process_setup.h"

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  segcheck::RunEnvironment environment;
  environment.commandTail = segcheck::commandTail(argc, argv);
  environment.endProcessAtEnd = true;
  return segcheck::runChecker(environment).exitStatus;
}
