// One fuzz input run through the whole checker in-process, and the
// properties every run must have whatever the input.
//
// An input is an instance and an answer joined by kAnswerSeparator (its first
// occurrence splits them; with none the whole input is the instance and the
// answer is empty). Both go into memory-backed files that the checker opens
// by their /dev/fd names, and the verdict goes to a third one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace segfuzz {

// Chosen to be rare in real instances while still easy for a fuzzer to keep.
inline constexpr std::string_view kAnswerSeparator{"\0ANSWER\0", 8};

struct SplitInput {
  std::string_view instance;
  std::string_view answer;
};

SplitInput splitInput(std::string_view data);

// The input that splitInput turns back into `instance` and `answer` (when
// the instance holds no separator).
std::string joinInput(std::string_view instance, std::string_view answer);

// Whether `line` (without CR LF) is a verdict line the checker can write:
// "PCT=10 OK" or "PCT=0 " and one of its messages.
bool isKnownVerdictLine(std::string_view line);

// The verdict line the checker must write, worked out the plain way (a set
// of words, every text position tried against every length), for instances
// of the simple form: line 1 is a text without ".", CR and 26, of at most
// 32,049 bytes, then "." and CR (or the end of the file). nullopt for any
// other instance.
std::optional<std::string> referenceVerdict(std::string_view instance, std::string_view answer);

// Runs the checker once on the input and returns "" when the run kept every
// property, else what went wrong:
// - a verdict ends with exit status 0, its line is a known verdict line and
//   the verdict file holds exactly that line and CR LF;
// - a run-time error stop has its code as exit status, a code that files in
//   memory can give (100 or 201), and leaves the verdict file of an earlier
//   run byte-identical;
// - no file handle is left open behind the run;
// - where referenceVerdict knows the verdict, the run wrote exactly it.
std::string checkOneRun(std::string_view data);

}  // namespace segfuzz
