// The dictionary pass's search on a text of at most two letters (random a
// and b, one letter repeated): there a word made of the text's letters is
// a number, and its run needs no table. A word of L such bytes has the code
// of L bits whose bit k is set where its byte k is the second letter, and
// bit L set above them, so that every word of 1 to 16 letters has a code of
// its own below 2^17. The pass sets one bit for each word's code, in 16 KiB
// that stay in the L1 cache, and once after the last word every run of the
// text is read against those bits (TwoLetterCodes::noteRuns): no table is
// built, and no word waits for a line of memory. A word that holds any
// other byte can occur only through the text's closing "." and is left to
// another search. Against the run index's tables on the same texts (21
// pairs): 4 M random a and b words 0.53 of the time, 1 M 0.57, 2 M 0.54;
// 200,000 words of one repeated letter 0.73. Included only by
// dictionary_marking.cc and the tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "analysis/dictionary_search.h"
#include "analysis/text_store.h"
#include "textio/byte_block.h"

namespace segcheck {

// The letters of a text that has at most two, neither "." nor 0: then the
// keys' bytes behind the text (its closing "." and the zeros) are never a
// letter, and a word of its letters has a run exactly where it is a piece
// of the text.
struct TwoLetters {
  uint8_t first;   // the text's first byte
  uint8_t second;  // the other letter, or the first again for a text of one

  // The letters of positions 1..n of `store` (n at least 1), or none when
  // the text has three or more, or "." or 0 among them.
  static std::optional<TwoLetters> of(const TextStore& store, int16_t n);
};

// The codes of the words of one pass on a text of TwoLetters, as a set of
// bits; the storage is fixed (16 KiB).
class TwoLetterCodes {
 public:
  static constexpr int kCodes = 1 << (kMaxWordLength + 1);

  // Starts a pass on a text of `letters`: no word noted.
  void start(const TwoLetters& letters);
  // Notes a word's code; false, noting nothing, when the word holds a byte
  // that is not one of the letters.
  bool note(const WordBytes& word) {
    const unsigned inWord = (1u << word.length) - 1;
    // The zeros behind the word are never a letter.
    const unsigned second = equalBytes(word.bytes, second_);
    if ((second | equalBytes(word.bytes, first_)) != inWord) return false;
    const unsigned code = second | (1u << word.length);
    noted_[code / 64] |= uint64_t{1} << (code % 64);
    return true;
  }
  // Notes in `starts`, as the index's pass notes a found run, the run of
  // every noted word: for each run of length L of the text whose first L
  // bytes lie within it, bit L-1 at the position of its first entry when
  // those bytes' code was noted. `table` and `prefixes` as the index takes
  // them (its entries' order may be another order of equal keys since
  // then); the store's text as it was, its word area whatever the pass put
  // there (no run read here reaches it).
  void noteRuns(const TextStore& store, PositionTable table, int16_t n,
                const NeighbourPrefixes& prefixes, RunStarts& starts) const;

 private:
  ByteBlock first_{};
  ByteBlock second_{};
  std::array<uint64_t, kCodes / 64> noted_{};
};

}  // namespace segcheck
