// The instance file's reading, as the checker does it: the text line into a
// TextStore (`loadText`), and the dictionary words one by one
// (`readDictionaryWord`) or in runs (`readDictionaryWords`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/constants.h"
#include "analysis/text_store.h"
#include "textio/failure.h"
#include "textio/text_reader.h"

namespace segcheck {

enum class LoadStatus {
  kLoaded,
  kReadFailed,     // the reader's errorCode() tells why
  kNoClosingStop,  // a chunk came back empty before one ended with "."
  kTextTooLong,    // the "." would lie beyond kTextCapacity
};

// textLength is n when the text is loaded, else 0.
struct TextLoad {
  LoadStatus status = LoadStatus::kLoaded;
  int16_t textLength = 0;
};

// What a text line refused by loadText (kNoClosingStop or kTextTooLong)
// stops the run with: its run-time error code and a reason for people.
Failure describeRefusal(LoadStatus status);

// Reads line 1 in chunks of 255 bytes into positions 1..n+1 of `store` (the
// text ends with the first chunk whose last byte is "."), then discards the
// rest of line 1 with its line end, leaving the reader at line 2. Nothing is
// stored outside the text area: a too-long text is refused before any byte
// would land beyond kTextCapacity. The store must be all zeros. Always ends:
// an empty chunk before the closing "." is kNoClosingStop.
TextLoad loadText(TextReader& reader, TextStore& store);

// Delivers the next dictionary word: skips blanks and empty lines, takes the
// rest of the line up to its CR (at most 255 bytes, trailing blanks kept) and
// discards the remainder of the line. Returns false at the end of the
// dictionary or when the reader failed (the caller tests errorCode()). The
// view is valid until the next call (the word is copied out of the reader's
// chunk, which its skipLine may overwrite); nothing is allocated. At least
// kWordSlack bytes from the view's start may be read, whatever its length;
// those behind the word mean nothing.
inline constexpr std::size_t kWordSlack = kMaxWordLength;
bool readDictionaryWord(TextReader& reader, std::string_view& word);

// Hands every dictionary word, in order, to take(word): the words that
// readDictionaryWord would deliver one call after another, until it returns
// false (the caller then tests errorCode()). Each view is valid during its
// call, with kWordSlack bytes readable from its start; `take` must not use
// the reader. Short words read ahead with their line ends are served in one
// run, the others by readDictionaryWord.
template <typename Take>
void readDictionaryWords(TextReader& reader, Take&& take) {
  std::string_view word;
  for (;;) {
    reader.readShortLines(take);
    if (!readDictionaryWord(reader, word)) return;
    take(word);
  }
}

}  // namespace segcheck
