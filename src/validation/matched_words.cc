#include "validation/matched_words.h"

#include <cstddef>
#include <string_view>

#include "textio/bit_count.h"
#include "textio/byte_block.h"

namespace segcheck {

void takeMatchedWords(TextReader& reader, const AnswerContext& context, ScanState& state) {
  if (state.start != state.position) return;
  const std::string_view ahead = reader.readAhead();
  const ByteBlock spaces = blockOf(' ');
  const ByteBlock fullStops = blockOf('.');
  int16_t position = state.position;
  int16_t words = state.words;
  std::size_t taken = 0;  // bytes of the words taken and their spaces
  // Each word's 16 bytes are compared at once with the text's. At the
  // text's closing "." (position n+1) an answer byte equal to the text's
  // is a ".", which ends a word here: no word taken reaches past the text.
  while (ahead.size() - taken >= 16) {
    const ByteBlock answer = loadBlock(ahead.data() + taken);
    const unsigned length = countTrailingZeros(equalBytes(answer, spaces) | (1u << 16));
    if (length == 0) break;
    // A word of 16 bytes has its space behind the block.
    if (length == 16 && (ahead.size() - taken == 16 || ahead[taken + 16] != ' ')) break;
    const unsigned inWord = (1u << length) - 1;
    const unsigned agree = equalBytes(answer, loadBlock(context.store.at(position))) &
                           ~equalBytes(answer, fullStops);
    if ((agree & inWord) != inWord) break;
    if (((context.masks[position] >> (length - 1)) & 1u) == 0) break;
    position = static_cast<int16_t>(position + length);
    ++words;
    taken += length + 1;
  }
  reader.consumeReadAhead(taken);
  state.position = position;
  state.start = position;
  state.words = words;
}

}  // namespace segcheck
