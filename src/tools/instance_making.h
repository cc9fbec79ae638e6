// segmake's work: a text file and word lists made into an instance file that
// segcheck reads as intended, with the facts a setter needs about it.
//
// The text is cleaned (text_cleaning), the lists are read and merged
// (word_list_reading), and the instance is built in memory: the text and its
// "." on line 1, then one word a line, every line ended by CR LF. Before it
// is written anywhere it is loaded with the checker's own loading and its
// least word count worked out, so the summary tells what segcheck will see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/constants.h"
#include "textio/failure.h"
#include "tools/text_cleaning.h"
#include "tools/word_list_reading.h"

namespace segcheck {

struct MakeRequest {
  std::string textPath;
  std::vector<std::string> wordListPaths;
  std::string outputPath;  // empty: standard output
  TextCleaning cleaning;
  WordListOptions listOptions;
};

struct MadeInstance {
  std::size_t textBytesRead = 0;
  CleanedText text;
  // Non-empty when the text is refused: why, in one line. Nothing is then
  // read further and nothing is written.
  std::string refusal;
  WordCollection words;
  // The instance as segcheck loads it.
  std::size_t instanceBytes = 0;
  uint16_t leastCount = kUnreachable;
  // Without a segmentation: the bytes of the longest beginning of the text
  // that dictionary words spell.
  int longestSpelled = 0;
};

// Whether segcheck can be given `text` as it is: at most kMaxTextLength
// bytes, and no byte that the instance or an answer cannot carry (a space, a
// ".", CR, LF or 26). Empty when it can; else the reason, naming the first
// such byte's place.
std::string refuseText(std::string_view text);

// The instance file's bytes: the text, ".", CR LF, then each word and CR LF.
std::string instanceBytes(std::string_view text, const std::vector<ShortWord>& words);

// Does the work of one segmake call. File failures (a text or list that
// cannot be read, an output that cannot be written) are the Failure, a
// refused text is `made.refusal`; in both cases no output is created,
// except that a write failing half-way may leave a part behind.
// `standardOutput` is the handle written for an empty output path.
Failure makeInstance(const MakeRequest& request, MadeInstance& made, int standardOutput = 1);

// The summary segmake prints on standard error, each line ended by LF:
// the text (bytes read, clean-ups, bytes and letters), one line per word
// list, the words kept and dropped by reason with examples, and the
// segmentation with its least count; or the refusal.
std::string formatMakeSummary(const MakeRequest& request, const MadeInstance& made);

}  // namespace segcheck
