#include "run/rejection.h"

#include <initializer_list>
#include <string_view>

#include "textio/byte_display.h"

namespace segcheck {

namespace {

// U+2026, where the excerpt leaves text out.
constexpr std::string_view kEllipsis = "\xe2\x80\xa6";

// Joins the pieces; built by appending, which keeps GCC's overlap analysis
// of `"literal" + std::string&&` quiet.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

std::string quotedBytes(std::string_view bytes) {
  return joined({"\"", displayBytes(bytes), "\""});
}

// A 0-based offset as a person counts it, from 1.
std::string shownPosition(int32_t offset) {
  return std::to_string(static_cast<int64_t>(offset) + 1);
}

std::string quotedByte(uint8_t byte) {
  const char c = static_cast<char>(byte);
  return quotedBytes(std::string_view(&c, 1));
}

std::string excerptOf(const Rejection& rejection, ByteDisplay display) {
  std::string excerpt;
  if (rejection.cutBefore) excerpt += kEllipsis;
  excerpt += displayBytes(rejection.before, display);
  excerpt += '|';
  if (!rejection.marked.empty()) {
    excerpt += displayBytes(rejection.marked, display);
    if (rejection.markCut) excerpt += kEllipsis;
    excerpt += '|';
  }
  excerpt += displayBytes(rejection.after, display);
  if (rejection.cutAfter) excerpt += kEllipsis;
  return excerpt;
}

// The answer's side of the place. A byte of a word is told by the word's
// number; a space or "." by the words before it.
std::string answerPlace(const Rejection& rejection) {
  using Fault = Rejection::Fault;
  std::string place =
      rejection.answerEnded ? "the output ended at answer byte " : "at answer byte ";
  place += shownPosition(rejection.answerOffset);
  switch (rejection.fault) {
    case Fault::kNoSolutionMark:
      return place;
    case Fault::kRepeatedSpace:
    case Fault::kEndedEarly:
    case Fault::kNotLeast:
      if (rejection.word == 0) return joined({place, " (before any word)"});
      return joined({place, " (after word ", std::to_string(rejection.word), ")"});
    default:
      return joined({place, " (word ", std::to_string(rejection.word), ")"});
  }
}

// The place without the counts of kNotLeast.
std::string placeOnly(const Rejection& rejection, ByteDisplay display) {
  using Fault = Rejection::Fault;
  switch (rejection.fault) {
    case Fault::kNoAnswerFile:
      return "";
    case Fault::kNoSolutionMark:
      return answerPlace(rejection);
    case Fault::kNotLeast:
      return answerPlace(rejection) + ", the closing \".\"";
    default:
      break;
  }
  return joined({answerPlace(rejection), ", text byte ", shownPosition(rejection.textOffset), ": ",
                 excerptOf(rejection, display)});
}

std::string countsOf(const Rejection& rejection) {
  return joined({"the answer uses ", std::to_string(rejection.words), " words where ",
                 std::to_string(rejection.least), " are enough"});
}

}  // namespace

std::string describePlace(const Rejection& rejection, ByteDisplay display) {
  std::string place = placeOnly(rejection, display);
  if (rejection.fault == Rejection::Fault::kNotLeast) place += joined({"; ", countsOf(rejection)});
  return place;
}

std::string describeFault(const Rejection& rejection) {
  using Fault = Rejection::Fault;
  switch (rejection.fault) {
    case Fault::kNoAnswerFile:
      if (rejection.answerName.empty()) {
        return joined({"the answer (standard input) cannot be read: ", rejection.openError});
      }
      return joined({"the answer file '", displayBytes(rejection.answerName),
                     "' cannot be opened: ", rejection.openError});
    case Fault::kNoSolutionMark:
      if (rejection.answerEnded) {
        return "the answer is empty; the text has no segmentation, so the answer must be \"0\"";
      }
      return joined({"the answer begins with ", quotedByte(rejection.answerByte),
                     "; the text has no segmentation, so the answer must be \"0\""});
    case Fault::kEndedEarly:
      return "the answer's closing \".\" comes before the whole text is spelled";
    case Fault::kLongWord:
      return "an answer word is longer than 16 bytes";
    case Fault::kUnknownWord:
      return joined(
          {"the answer word ", quotedBytes(rejection.answerWord), " is not a dictionary word"});
    case Fault::kRepeatedSpace:
      return rejection.word == 0 ? "the answer begins with a space" : "two spaces in a row";
    case Fault::kWrongByte:
      break;
    case Fault::kNotLeast:
      return countsOf(rejection);
  }
  if (rejection.pastText) {
    if (rejection.answerEnded) return "the answer ends without its closing \".\"";
    return joined({"the answer goes on with ", quotedByte(rejection.answerByte),
                   " where the text has ended (its closing \".\" was expected)"});
  }
  if (rejection.answerEnded) {
    return joined({"the answer ends where the text goes on with ", quotedByte(rejection.textByte)});
  }
  return joined({"the answer has ", quotedByte(rejection.answerByte), " where the text has ",
                 quotedByte(rejection.textByte)});
}

std::string rejectionLine(const Rejection& rejection) {
  std::string line = joined({"segcheck: rejected: ", describeFault(rejection)});
  const std::string place = placeOnly(rejection, ByteDisplay::kUtf8);
  if (!place.empty()) line += joined({"; ", place});
  line += '\n';
  return line;
}

}  // namespace segcheck
