#include "validation/matched_words.h"

#include <cstddef>
#include <string_view>

#include "textio/bit_count.h"
#include "textio/byte_block.h"

namespace segcheck {

namespace {

// The bytes behind a view of the reader's that may be read (readAhead).
static_assert(TextReader::kChunkSlack >= 16);

// Whether the word of `length` bytes (1 to 16) at `bytes` is plainly right
// at text position `position`: none of its bytes a "." (at the text's
// closing "." at n+1 an answer byte equal to the text's is one, so no word
// taken reaches past the text), each equal to the text's, and a dictionary
// word of that length there.
bool plainlyRight(const uint8_t* bytes, unsigned length, const AnswerContext& context,
                  int16_t position) {
  const ByteBlock answer = loadBlock(bytes);
  const unsigned inWord = (1u << length) - 1;
  const unsigned agree = equalBytes(answer, loadBlock(context.store.at(position))) &
                         ~equalBytes(answer, blockOf('.'));
  if ((agree & inWord) != inWord) return false;
  return ((context.masks[position] >> (length - 1)) & 1u) != 0;
}

}  // namespace

void takeMatchedWords(TextReader& reader, const AnswerContext& context, ScanState& state) {
  if (state.start != state.position) return;
  const std::string_view ahead = reader.readAhead();
  const auto* bytes = reinterpret_cast<const uint8_t*>(ahead.data());
  const ByteBlock spaces = blockOf(' ');
  int16_t position = state.position;
  int16_t words = state.words;
  std::size_t taken = 0;  // bytes of the words taken and their spaces
  // 16 bytes at a time: every word whose space lies among them is judged
  // from its own first byte, so that a word waits on the one before it only
  // through the spaces' bits, not through a load.
  bool plain = true;
  while (plain && ahead.size() - taken >= 16) {
    const uint8_t* block = bytes + taken;
    unsigned ends = equalBytes(loadBlock(block), spaces);
    // A word of 16 bytes has its space as the byte behind the block.
    if (ends == 0 && ahead.size() - taken > 16 && block[16] == ' ') ends = 1u << 16;
    plain = ends != 0;
    unsigned begin = 0;  // of the next word in the block
    while (plain && ends != 0) {
      const auto end = static_cast<unsigned>(countTrailingZeros(ends));
      const unsigned length = end - begin;
      plain = length != 0 && plainlyRight(block + begin, length, context, position);
      if (!plain) break;
      position = static_cast<int16_t>(position + length);
      ++words;
      begin = end + 1;
      ends &= ends - 1;
    }
    taken += begin;
  }
  reader.consumeReadAhead(taken);
  state.position = position;
  state.start = position;
  state.words = words;
}

}  // namespace segcheck
