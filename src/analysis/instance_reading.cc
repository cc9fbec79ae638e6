#include "analysis/instance_reading.h"

#include <array>
#include <cstring>
#include <string>

#include "textio/exit_codes.h"
#include "textio/text_bytes.h"

namespace segcheck {
namespace {

constexpr char kFullStop = '.';

TextLoad failed(LoadStatus status) {
  return {status, 0};
}

// Holds the word handed out by readDictionaryWord: the reader's chunk is only
// promised until its next operation, and the word's line is skipped before
// the word is returned. kWordSlack bytes longer than a chunk, so that a word
// of up to 16 bytes is copied in one fixed move and may be read by one.
std::array<char, kChunkLength + kWordSlack> wordBuffer;

// Copies `length` (at most kChunkLength) bytes; `from` must allow
// TextReader::kChunkSlack bytes to be read. Dictionary words are short, so
// those of up to 16 bytes go in one move of 16, with no call.
void copyWord(char* to, const char* from, std::size_t length) {
  static_assert(TextReader::kChunkSlack >= kWordSlack);
  if (length <= kWordSlack) {
    std::memcpy(to, from, kWordSlack);
  } else {
    std::memcpy(to, from, length);
  }
}

}  // namespace

Failure describeRefusal(LoadStatus status) {
  if (status == LoadStatus::kTextTooLong) {
    return {kTextTooLong,
            "the instance's text is longer than " + std::to_string(kMaxTextLength) + " bytes"};
  }
  return {kMalformedTextLine,
          "the instance's first line has no closing '.' (lines must end with CR LF)"};
}

TextLoad loadText(TextReader& reader, TextStore& store) {
  int n = 0;
  for (;;) {
    const std::string_view chunk = reader.readChunk(kChunkLength);
    if (reader.errorCode() != 0) return failed(LoadStatus::kReadFailed);
    // The reader stands at a CR, a 26 or the end of the data, and every later
    // chunk would be empty as well: line 1 has no closing ".".
    if (chunk.empty()) return failed(LoadStatus::kNoClosingStop);
    // Refused before storing, so that no byte lands beyond the text area.
    const int len = static_cast<int>(chunk.size());
    if (n + len > kTextCapacity) return failed(LoadStatus::kTextTooLong);
    std::memcpy(store.bytes.data() + n + 1, chunk.data(), chunk.size());
    n += len;
    if (chunk.back() == kFullStop) break;
  }
  // The "." stays stored at n+1 but is no part of the text.
  --n;
  // Whatever follows the "." on line 1 goes with the line end: skipLine
  // takes it, however long, up to the same CR or 26 and through the same
  // reads as chunks would.
  reader.skipLine();
  if (reader.errorCode() != 0) return failed(LoadStatus::kReadFailed);
  return {LoadStatus::kLoaded, static_cast<int16_t>(n)};
}

bool readDictionaryWord(TextReader& reader, std::string_view& word) {
  const bool atEnd = reader.endAfterBlanks();
  if (reader.errorCode() != 0 || atEnd) return false;
  const std::string_view chunk = reader.readChunk(kChunkLength);
  const std::size_t length = chunk.size();
  copyWord(wordBuffer.data(), chunk.data(), length);
  reader.skipLine();
  if (reader.errorCode() != 0) return false;
  word = std::string_view(wordBuffer.data(), length);
  return true;
}

}  // namespace segcheck
