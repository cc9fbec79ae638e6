#include "fuzz_case.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <vector>

#include "checker/run_checker.h"

namespace segfuzz {

namespace {

// What the verdict file holds before each run: a stop must leave it so.
constexpr std::string_view kEarlierVerdict = "earlier verdict\r\n";

// The three memory-backed files and the null handles of the runs, made once
// per process and reused: a fuzzer makes millions of runs.
struct MemoryFiles {
  int instance;
  int answer;
  int verdict;
  int null;
  std::string commandTail;

  MemoryFiles()
      : instance(makeFile("instance")),
        answer(makeFile("answer")),
        verdict(makeFile("verdict")),
        null(open("/dev/null", O_RDWR | O_CLOEXEC)) {
    if (null < 0) throw std::runtime_error("cannot open /dev/null");
    commandTail = name(instance) + " x " + name(answer) + " x " + name(verdict);
  }

  static int makeFile(const char* label) {
    const int fd = memfd_create(label, MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    return fd;
  }
  static std::string name(int fd) { return "/dev/fd/" + std::to_string(fd); }
};

MemoryFiles& files() {
  static MemoryFiles memoryFiles;
  return memoryFiles;
}

void fill(int fd, std::string_view bytes) {
  if (ftruncate(fd, 0) != 0) throw std::runtime_error("ftruncate failed");
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (n <= 0) throw std::runtime_error("pwrite failed");
    at += static_cast<std::size_t>(n);
  }
}

std::string contentOf(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) throw std::runtime_error("fstat failed");
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  if (!bytes.empty() && pread(fd, bytes.data(), bytes.size(), 0) != info.st_size) {
    throw std::runtime_error("pread failed");
  }
  return bytes;
}

// The lowest free handle number: it moves when a run leaves a handle open.
int lowestFreeHandle() {
  const int probe = dup(0);
  if (probe >= 0) close(probe);
  return probe;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool isKnownMessage(std::string_view message) {
  static constexpr std::string_view kFixed[] = {
      "Nu exista fisier de iesire",
      "Pentru cazul dat nu exista solutie",
      "Sirul s-a terminat prea repede",
      "Cuvant mai mare de 16 caractere",
      "Mai multe spatii la rand sau spatiu la inceput",
      "Numarul de cuvinte nu e minim ",
  };
  for (std::string_view fixed : kFixed) {
    if (message == fixed) return true;
  }
  constexpr std::string_view kWordStart = "Cuvantul : ";
  constexpr std::string_view kWordEnd = " nu exista in dictionar";
  if (startsWith(message, kWordStart) && endsWith(message, kWordEnd)) {
    const std::size_t word = message.size() - kWordStart.size() - kWordEnd.size();
    return word >= 1 && word <= 16;
  }
  // "Caracter incorect : "X" in loc de "Y"": one raw byte each.
  constexpr std::string_view kCharStart = "Caracter incorect : \"";
  constexpr std::string_view kCharMiddle = "\" in loc de \"";
  const std::size_t charLength = kCharStart.size() + 1 + kCharMiddle.size() + 2;
  return message.size() == charLength && startsWith(message, kCharStart) &&
         message.substr(kCharStart.size() + 1, kCharMiddle.size()) == kCharMiddle &&
         message.back() == '"';
}

std::string checkVerdict(const segcheck::RunOutcome& outcome, const std::string& verdictFile) {
  if (outcome.exitStatus != 0) {
    return "verdict with exit status " + std::to_string(outcome.exitStatus);
  }
  if (!isKnownVerdictLine(outcome.verdictLine)) return "unknown verdict line";
  if (outcome.accepted != (outcome.verdictLine == "PCT=10 OK")) {
    return "accepted flag disagrees with the verdict line";
  }
  if (verdictFile != outcome.verdictLine + "\r\n") {
    return "verdict file does not hold the verdict line and CR LF";
  }
  return "";
}

std::string checkStop(const segcheck::RunOutcome& outcome, const std::string& verdictFile) {
  if (outcome.exitStatus != outcome.errorCode) {
    return "stop code " + std::to_string(outcome.errorCode) + " with exit status " +
           std::to_string(outcome.exitStatus);
  }
  // Files in memory cannot fail to open, read or close: only the instance's
  // own form can stop the run (no closing ".", a text too long).
  if (outcome.errorCode != 100 && outcome.errorCode != 201) {
    return "unexpected stop code " + std::to_string(outcome.errorCode) + " (" +
           outcome.errorReason + ")";
  }
  if (verdictFile != kEarlierVerdict) return "a stop changed the verdict file";
  return "";
}

constexpr std::size_t kMaxText = 32049;
constexpr std::size_t kMaxWord = 16;
constexpr std::size_t kMaxLine = 255;
constexpr char kEof = 26;
constexpr char kCr = 13;
constexpr char kLf = 10;

using WordSet = std::set<std::string, std::less<>>;

bool isBlank(char c) {
  return static_cast<unsigned char>(c) <= 32 && c != kEof;
}

// The dictionary words that can be found (1 to 16 bytes), read by the line
// rules: blanks and empty lines skipped, a word runs to its CR (at most 255
// bytes kept), one LF behind the CR swallowed, a 26 ends everything.
WordSet dictionaryWords(std::string_view rest) {
  WordSet words;
  std::size_t at = 0;
  for (;;) {
    while (at < rest.size() && isBlank(rest[at])) ++at;
    if (at == rest.size() || rest[at] == kEof) return words;
    const std::size_t start = at;
    while (at < rest.size() && rest[at] != kCr && rest[at] != kEof) ++at;
    const std::size_t length = std::min(at - start, kMaxLine);
    if (length <= kMaxWord) words.emplace(rest.substr(start, length));
    if (at < rest.size() && rest[at] == kCr) {
      ++at;
      if (at < rest.size() && rest[at] == kLf) ++at;
    }
  }
}

// The least number of words that spell the text, or -1 when none do.
int leastWordCount(std::string_view text, const WordSet& words) {
  std::vector<int> least(text.size() + 1, -1);
  least[0] = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (least[i] < 0) continue;
    for (std::size_t length = 1; length <= kMaxWord && i + length <= text.size(); ++length) {
      if (!words.contains(text.substr(i, length))) continue;
      int& there = least[i + length];
      if (there < 0 || there > least[i] + 1) there = least[i] + 1;
    }
  }
  return least[text.size()];
}

std::string characterFault(char answer, char text) {
  return std::string("PCT=0 Caracter incorect : \"") + answer + "\" in loc de \"" + text + "\"";
}

// The answer judged byte by byte, 26 once it is exhausted. Text positions
// are 0-based here: p is the next text byte, s the start of the open word.
std::string judgeSegmentation(std::string_view text, std::string_view answer, const WordSet& words,
                              int least) {
  std::size_t p = 0, s = 0, at = 0;
  int count = 0;
  auto wordFault = [&]() -> std::optional<std::string> {
    if (p - s > kMaxWord) return "PCT=0 Cuvant mai mare de 16 caractere";
    return std::nullopt;
  };
  auto dictionaryFault = [&]() -> std::optional<std::string> {
    const std::string_view word = text.substr(s, p - s);
    if (words.contains(word)) return std::nullopt;
    return "PCT=0 Cuvantul : " + std::string(word) + " nu exista in dictionar";
  };
  for (;;) {
    const char ch = at < answer.size() ? answer[at++] : kEof;
    if (ch == '.') {
      if (p != text.size()) return "PCT=0 Sirul s-a terminat prea repede";
      if (p != s) {
        if (auto fault = wordFault()) return *fault;
        ++count;
        if (auto fault = dictionaryFault()) return *fault;
      }
      break;
    }
    if (ch == ' ') {
      ++count;
      if (p == s) return "PCT=0 Mai multe spatii la rand sau spatiu la inceput";
      if (auto fault = wordFault()) return *fault;
      if (auto fault = dictionaryFault()) return *fault;
      s = p;
      continue;
    }
    const char expected = p < text.size() ? text[p] : '.';
    if (ch != expected) return characterFault(ch, expected);
    ++p;
  }
  if (count > least) return "PCT=0 Numarul de cuvinte nu e minim ";
  return "PCT=10 OK";
}

}  // namespace

std::optional<std::string> referenceVerdict(std::string_view instance, std::string_view answer) {
  const std::size_t lineEnd = std::min(instance.find(kCr), instance.size());
  const std::string_view line = instance.substr(0, lineEnd);
  if (line.empty() || line.back() != '.') return std::nullopt;
  const std::string_view text = line.substr(0, line.size() - 1);
  if (text.size() > kMaxText || text.find_first_of(std::string_view(".\x1a", 2)) != text.npos) {
    return std::nullopt;
  }
  std::string_view rest = instance.substr(lineEnd);
  if (!rest.empty()) rest.remove_prefix(rest.size() > 1 && rest[1] == kLf ? 2 : 1);

  const WordSet words = dictionaryWords(rest);
  const int least = leastWordCount(text, words);
  if (least < 0) {
    const char first = answer.empty() ? kEof : answer[0];
    return first == '0' ? "PCT=10 OK" : "PCT=0 Pentru cazul dat nu exista solutie";
  }
  return judgeSegmentation(text, answer, words, least);
}

SplitInput splitInput(std::string_view data) {
  const std::size_t at = data.find(kAnswerSeparator);
  if (at == std::string_view::npos) return {data, {}};
  return {data.substr(0, at), data.substr(at + kAnswerSeparator.size())};
}

std::string joinInput(std::string_view instance, std::string_view answer) {
  std::string data(instance);
  data += kAnswerSeparator;
  data += answer;
  return data;
}

bool isKnownVerdictLine(std::string_view line) {
  if (line == "PCT=10 OK") return true;
  return startsWith(line, "PCT=0 ") && isKnownMessage(line.substr(6));
}

std::string checkOneRun(std::string_view data) {
  MemoryFiles& memory = files();
  const SplitInput input = splitInput(data);
  fill(memory.instance, input.instance);
  fill(memory.answer, input.answer);
  fill(memory.verdict, kEarlierVerdict);

  segcheck::RunEnvironment environment;
  environment.commandTail = memory.commandTail;
  environment.standardInput = memory.null;
  environment.standardOutput = memory.null;
  environment.standardError = memory.null;

  const int freeBefore = lowestFreeHandle();
  const segcheck::RunOutcome outcome = segcheck::runChecker(environment);
  if (lowestFreeHandle() != freeBefore) return "the run left a file handle open";

  const std::string verdictFile = contentOf(memory.verdict);
  const std::string problem = outcome.kind == segcheck::RunOutcome::Kind::kVerdict
                                  ? checkVerdict(outcome, verdictFile)
                                  : checkStop(outcome, verdictFile);
  if (!problem.empty()) return problem;
  const std::optional<std::string> reference = referenceVerdict(input.instance, input.answer);
  if (!reference) return "";
  if (outcome.kind != segcheck::RunOutcome::Kind::kVerdict) {
    return "stop " + std::to_string(outcome.errorCode) + " where the verdict is " + *reference;
  }
  if (outcome.verdictLine != *reference) {
    return "verdict \"" + outcome.verdictLine + "\" where it is \"" + *reference + "\"";
  }
  return "";
}

}  // namespace segfuzz
