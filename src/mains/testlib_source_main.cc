// The top of check.cpp, the checker as one C++17 source for the judges that
// build their checker from source with their own testlib.h (Polygon,
// Codeforces and other testlib-convention judges): segcheck-testlib's
// judging, told through testlib's quitf.
//
// testlib owns the command line, the report file and the exit status; the
// files are read by the checker's own reader over the standard library's
// std::FILE, in binary mode, so that every byte counts as the file rules
// say. The jury answer is judged first, then the contestant's output, as
// segcheck-testlib judges them, and the outcome and message are the same.
//
// testlib's registration opens the three files itself, and stops on its own
// when the output or the answer cannot be opened; so that the checker
// decides that case as segcheck-testlib does, testlib is handed the null
// device in place of a file the checker cannot open.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "adapters/judge_conventions.h"
#include "adapters/judging.h"
#include "testlib.h"
#include "textio/portable_file.h"

namespace {

TResult testlibResult(segcheck::TestlibOutcome outcome) {
  switch (outcome) {
    case segcheck::TestlibOutcome::kOk:
      return _ok;
    case segcheck::TestlibOutcome::kWrongAnswer:
      return _wa;
    case segcheck::TestlibOutcome::kPresentationError:
      return _pe;
    case segcheck::TestlibOutcome::kFail:
      break;
  }
  return _fail;
}

// The name testlib is to open for a file: the file's own, or the null device
// when the checker cannot open it.
std::string openedByTestlib(const std::string& name) {
  return segcheck::opensForReading(name) ? name : segcheck::nullDeviceName();
}

// Registers with testlib; returns only when the arguments are testlib's.
void registerWithTestlib(int argc, char* argv[], const segcheck::TestlibArguments& parsed) {
  // The checker reads files of any size; testlib's limit would refuse a
  // large instance or answer that segcheck-testlib judges.
  inf.maxFileSize = ouf.maxFileSize = ans.maxFileSize = std::numeric_limits<std::size_t>::max();
  // Wrong arguments: testlib tells them in its own words and exit status.
  if (!parsed.failure.empty()) registerTestlibCmd(argc, argv);

  std::vector<std::string> words = {argv[0], parsed.input, openedByTestlib(parsed.output),
                                    openedByTestlib(parsed.answer)};
  if (parsed.report) words.push_back(*parsed.report);
  if (parsed.xmlReport) words.push_back("-appes");
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(&word[0]);
  arguments.push_back(nullptr);
  registerTestlibCmd(static_cast<int>(words.size()), arguments.data());
}

}  // namespace

int main(int argc, char* argv[]) {
  const segcheck::TestlibArguments parsed =
      segcheck::parseTestlibArguments(segcheck::programArguments(argc, argv));
  registerWithTestlib(argc, argv, parsed);

  segcheck::Submission submission;
  submission.instance = parsed.input;
  submission.juryAnswer = parsed.answer;
  submission.contestantOutput = parsed.output;
  const segcheck::TestlibVerdict verdict =
      segcheck::testlibVerdict(segcheck::judgeSubmission(submission));

  // testlib's own reading of the output is not used: closed, its test for
  // bytes left unread after an accepted output finds none.
  ouf.close();
  quitf(testlibResult(verdict.outcome), "%s", verdict.message.c_str());
}
