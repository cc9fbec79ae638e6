// Where and why an answer was rejected, taken from the answer scanner's state
// at the check that failed. It is what the line "segcheck: rejected: ..." on
// standard error says, and what the judge adapters add to their feedback
// under the checker's message. The verdict line never holds any of it.
#pragma once

#include <cstdint>
#include <string>

#include "textio/byte_display.h"

namespace segcheck {

struct Rejection {
  // One kind for each of the checker's messages.
  enum class Fault {
    kNoAnswerFile,    // "Nu exista fisier de iesire"
    kNoSolutionMark,  // "Pentru cazul dat nu exista solutie"
    kEndedEarly,      // "Sirul s-a terminat prea repede"
    kLongWord,        // "Cuvant mai mare de 16 caractere"
    kUnknownWord,     // "Cuvantul : ... nu exista in dictionar"
    kRepeatedSpace,   // "Mai multe spatii la rand sau spatiu la inceput"
    kWrongByte,       // "Caracter incorect : ..."
    kNotLeast,        // "Numarul de cuvinte nu e minim "
  };
  Fault fault = Fault::kNoAnswerFile;

  // The answer byte the place stands at, 0 first: the byte that failed, or,
  // for a fault of a whole word, the word's first byte.
  int32_t answerOffset = 0;
  // The number of the answer word that byte belongs to (1 first); for a
  // space or "." that fails, the number of the words begun so far.
  int32_t word = 0;
  // The text byte the answer stood at, 0 first (the text's closing "." is
  // offset n).
  int32_t textOffset = 0;
  // kWrongByte and kNoSolutionMark: the byte compared was the end-of-file
  // mark that stands for the end of the answer (not a byte 26 stored in it).
  bool answerEnded = false;
  // kWrongByte: the two bytes compared; textOffset is n when the text byte
  // is its closing ".".
  uint8_t answerByte = 0;
  uint8_t textByte = 0;
  bool pastText = false;
  // kUnknownWord: the answer word.
  std::string answerWord;
  // kNotLeast: the words of the answer and the least count.
  int32_t words = 0;
  int32_t least = 0;
  // kNoAnswerFile: the name (empty: standard input) and the system's text
  // of the failure.
  std::string answerName;
  std::string openError;

  // The text around the place: the bytes before it, the bytes it marks
  // (empty for a place between two bytes) and the bytes after it; the
  // flags tell that the text goes on beyond the excerpt. Empty for
  // kNoAnswerFile, kNoSolutionMark and kNotLeast.
  std::string before;
  std::string marked;
  std::string after;
  bool cutBefore = false;
  bool cutAfter = false;
  // The marked bytes are the first 17 of a longer word.
  bool markCut = false;
};

// The place in plain English, e.g. `at answer byte 1235 (word 57), text byte
// 891: …thec|a|tsat…`, or `the output ended at answer byte 4 (word 2), text
// byte 4: …abc|.|`; for kNotLeast `at answer byte 6 (after word 3), the
// closing "."; the answer uses 3 words where 2 are enough`; empty for
// kNoAnswerFile, which has no place. Byte positions count from 1, as
// compilers and editors count (the offsets above are 0-based). Bytes of the
// text are shown through displayBytes in the given display.
std::string describePlace(const Rejection& rejection, ByteDisplay display = ByteDisplay::kUtf8);

// What is wrong, in plain English, e.g. `the answer has "x" where the text
// has "e"`. Bytes are shown through displayBytes.
std::string describeFault(const Rejection& rejection);

// The line segcheck writes on standard error on a rejection:
// "segcheck: rejected: " + describeFault, then "; " + the place when there
// is one (describePlace, less the counts of kNotLeast, which describeFault
// has already told), then LF.
std::string rejectionLine(const Rejection& rejection);

}  // namespace segcheck
