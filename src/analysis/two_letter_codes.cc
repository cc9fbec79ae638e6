#include "analysis/two_letter_codes.h"

#include <algorithm>
#include <initializer_list>

#include "textio/bit_count.h"

namespace segcheck {

std::optional<TwoLetters> TwoLetters::of(const TextStore& store, int16_t n) {
  TwoLetters letters{store[1], store[1]};
  ByteBlock first = blockOf(letters.first);
  ByteBlock second = first;
  // Sixteen positions at a time; the store is padded behind the text.
  for (int p = 1; p <= n; p += 16) {
    const unsigned inText = p + 15 <= n ? 0xFFFFu : (1u << (n - p + 1)) - 1;
    const ByteBlock bytes = loadBlock(store.at(p));
    const auto others = [&] {
      return ~(equalBytes(bytes, first) | equalBytes(bytes, second)) & inText;
    };
    const unsigned found = others();
    if (found == 0) continue;
    // A second letter is taken once; a third ends the search.
    if (letters.second != letters.first) return std::nullopt;
    letters.second = store[p + countTrailingZeros(found)];
    second = blockOf(letters.second);
    if (others() != 0) return std::nullopt;
  }
  for (const uint8_t letter : {letters.first, letters.second}) {
    if (letter == '.' || letter == 0) return std::nullopt;
  }
  return letters;
}

void TwoLetterCodes::start(const TwoLetters& letters) {
  first_ = blockOf(letters.first);
  second_ = blockOf(letters.second);
  noted_.fill(0);
}

void TwoLetterCodes::noteRuns(const TextStore& store, PositionTable table, int16_t n,
                              const NeighbourPrefixes& prefixes, RunStarts& starts) const {
  for (int k = 1; k <= n; ++k) {
    // Entry k starts the runs of the lengths above what it shares with entry
    // k-1; those longer than the text left at its position hold the ".".
    const int position = table[k];
    const int longest = std::min(kMaxWordLength, n - position + 1);
    const int shared = prefixes.length[k];
    if (shared >= longest) continue;
    // Bits beyond the text's end are never read: length stays within it.
    const unsigned letters = equalBytes(loadBlock(store.at(position)), second_);
    unsigned found = 0;
    for (int length = shared + 1; length <= longest; ++length) {
      const unsigned code = (letters & ((1u << length) - 1)) | (1u << length);
      found |= static_cast<unsigned>((noted_[code / 64] >> (code % 64)) & 1) << (length - 1);
    }
    starts.bits[position] |= static_cast<uint16_t>(found);
  }
}

}  // namespace segcheck
