// TextReader: sequential, byte-oriented reading of a text file through a
// read-ahead block.
//
// Line rules: CR (13) ends a line and `skipLine` swallows one LF directly
// behind it; an LF anywhere else is an ordinary byte. The byte 26 ends the
// data for `readChunk`, `skipLine` and `endAfterBlanks`; `readChar` delivers
// every stored byte as it is and returns 26 once the data are exhausted.
//
// Every operation leaves `errorCode()`: 0 for success, else the code of the
// first failure (exit_codes.h). While a code is pending, the reading
// operations do nothing: `readChunk` returns an empty chunk, `readChar` 26 and
// `endAfterBlanks` true. Nothing ever stops the run from here; the caller
// tests the code after every step.
//
// Memory stays fixed whatever the file's size: the object holds one
// read-ahead block and one chunk buffer and never more.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/bit_count.h"
#include "textio/line_stop.h"
#include "textio/text_bytes.h"

namespace segcheck {

class TextReader {
 public:
  // `standardInput` is the handle read for an empty name.
  explicit TextReader(int standardInput = 0);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Closes the reader first if it is open. With an empty name the reader
  // reads the standard input from where it stands, else the named existing
  // file from its first byte. The whole name is used. A failed open leaves
  // the reader closed with the code in errorCode(). Opening starts afresh: a
  // code pending from earlier, or from the close it does first, is dropped,
  // and errorCode() tells the outcome of this open alone.
  void openForReading(std::string_view name);

  // Up to `maxCount` (1 to 255) bytes of the current line: stops before a CR
  // or a 26 (which stay unconsumed) and at the end of the data. The view is
  // valid until the next operation on this reader (it may point into the
  // read-ahead block, which the next fetch overwrites). At least kChunkSlack
  // bytes from the view's start may be read, whatever the view's length, so
  // that a short chunk can be copied by whole words; those behind the chunk
  // mean nothing.
  std::string_view readChunk(int maxCount) {
    // Most lines of a dictionary end within 16 bytes read ahead.
    if (fetched_ - consumed_ >= 16 && maxCount >= 16) {
      const std::size_t stop = lineStopIn16(block_ + consumed_);
      if (stop < 16) {
        const char* start = reinterpret_cast<const char*>(block_ + consumed_);
        consumed_ += stop;
        return std::string_view(start, stop);
      }
    }
    return readChunkThroughBlocks(maxCount);
  }

  // Consumes up to and including the next CR and one LF directly behind it;
  // stops before a 26 and at the end of the data. At a CR with its LF read
  // ahead, as after almost every dictionary word, it is served inline.
  void skipLine() {
    if (fetched_ - consumed_ >= 2 && block_[consumed_] == kCarriageReturn) {
      consumed_ += block_[consumed_ + 1] == kLineFeed ? 2 : 1;
      return;
    }
    skipLineThroughBlocks();
  }

  // The next byte, consumed, whatever its value; 26 at the end of the data
  // (nothing consumed, errorCode() stays 0). Called once per byte of an
  // answer, so a byte already read ahead is served inline. (Bytes read ahead
  // exist only while the reader is open with no code pending, so the inline
  // paths need no test of either.)
  uint8_t readChar() {
    if (consumed_ < fetched_) return block_[consumed_++];
    return readCharAfterBlock();
  }

  // Skips blanks (bytes 0 to 32 except 26). True at the end of the data or at
  // a 26 (left unconsumed); false at a byte above 32, left unconsumed.
  bool endAfterBlanks() {
    if (consumed_ < fetched_ && block_[consumed_] > 32) return false;
    return skipBlanksThroughBlocks();
  }

  // Serves the short lines that lie read ahead, one after another, for as
  // long as they come: while the next byte is above 32 and the line's CR and
  // the byte behind it are read ahead, within the next 65 bytes (within 17
  // near the end of what is read ahead), calls take(line) with the bytes
  // before the CR and moves past the CR and one LF directly behind it. For
  // each line that is what endAfterBlanks(), readChunk(kChunkLength) and
  // skipLine() would give and leave. Stops, with nothing of that line
  // consumed, at the first line that does not fit or holds a 26, and may
  // stop before any line (the others are read the long way). The view is
  // valid during the call, and kChunkSlack bytes from its start may be read;
  // `take` must not use this reader. (Bytes read ahead exist only while the
  // reader is open with no code pending.)
  template <typename Take>
  void readShortLines(Take&& take);

  // Sees each block the reader fetches from the file, whole and before any
  // of it is consumed, and an empty view each time a fetch finds the end of
  // the data: so that a caller may look at every byte of the file while it is
  // read once (segvalidate's byte findings beside the checker's reading).
  class BlockObserver {
   public:
    virtual void fetched(std::string_view block) = 0;

   protected:
    ~BlockObserver() = default;
  };
  // nullptr (the default): none. The observer must not use this reader.
  void observeBlocks(BlockObserver* observer) { observer_ = observer; }

  // Closes the file (never a standard handle) and drops what was read ahead.
  // 103 when the reader is not open. A code already pending stays: it is the
  // first failure, and the reader is closed all the same.
  void close();

  // Right after a readChar() that returned 26: true when that 26 is the
  // end-of-file mark (the data were exhausted), false when it is a stored
  // byte. (A stored byte is always served from the read-ahead block, after
  // the fetch that found it, which cleared the flag.)
  bool atEndOfData() const { return atEnd_; }

  // The size in bytes of the file being read, whole, when it is a regular
  // file; -1 when it is not (a pipe, a device) or the reader is closed.
  long long sizeInBytes() const;

  // The bytes read ahead and not yet consumed, as they stand: a look ahead
  // that consumes nothing. Empty while none are (before the first fetch,
  // after a failure). Valid until the next operation on this reader; as
  // behind readChunk's views, kChunkSlack bytes behind it may be read.
  std::string_view readAhead() const {
    return std::string_view(reinterpret_cast<const char*>(block_ + consumed_),
                            fetched_ - consumed_);
  }

  // Consumes the first `count` bytes of readAhead() (at most its size), as
  // `count` calls of readChar() would.
  void consumeReadAhead(std::size_t count) { consumed_ += count; }

  uint16_t errorCode() const { return errorCode_; }
  // The errno behind the last operating-system failure, 0 if none.
  int systemError() const { return systemError_; }
  bool isOpen() const { return open_; }
  const std::string& name() const { return name_; }

  static constexpr std::size_t kBlockSize = 64 * 1024;
  static constexpr std::size_t kChunkSlack = 16;

 private:
  // Makes sure a byte is available at the position; false at the end of the
  // data or after a failed fetch (which sets errorCode_).
  bool fill();
  // Whether a reading operation may go on: false while a code is pending,
  // and false with code 104 when the reader is not open.
  bool startOperation();
  uint8_t readCharAfterBlock();
  std::string_view readChunkThroughBlocks(int maxCount);
  void skipLineThroughBlocks();
  bool skipBlanksThroughBlocks();
  void dropReadAhead() { fetched_ = consumed_ = 0; }

  int standardInput_;
  int handle_ = -1;
  bool open_ = false;
  bool ownsHandle_ = false;
  std::string name_;
  uint16_t errorCode_ = 0;
  int systemError_ = 0;
  bool atEnd_ = false;
  BlockObserver* observer_ = nullptr;
  // Bytes read ahead are block_[consumed_, fetched_). They exist only while
  // the reader is open with no code pending: every failure, open and close
  // empties the block, which is what lets readChar() skip those tests.
  std::size_t fetched_ = 0;
  std::size_t consumed_ = 0;
  // Both padded by kChunkSlack bytes; see readChunk. Every read of the block
  // lies below fetched_ + kChunkSlack, and each fetch zeroes the kChunkSlack
  // bytes behind what it received, so no byte is read that was never
  // written; the rest of the block is not cleared beforehand, so that a
  // reader of a short file touches only the pages its bytes need (a reader
  // on the stack would otherwise fault in 16 pages as it is made).
  uint8_t block_[kBlockSize + kChunkSlack];
  char chunk_[kChunkLength + kChunkSlack] = {};
};

// Implementation details follow; clients should ignore them.

template <typename Take>
void TextReader::readShortLines(Take&& take) {
  // The position is held in a register across lines. 64 bytes at a time
  // while they and the byte behind them are read ahead: the lines' CRs are
  // found together, so that one line waits for the previous one only
  // through a bit count. Each window begins where the last one's lines end.
  std::size_t at = consumed_;
  while (fetched_ - at > 64 && block_[at] > 32) {
    const uint8_t* window = block_ + at;
    uint64_t ends = plainLineEnds(lineBitsIn64(window));
    if (ends == 0) break;
    // Past the last line's CR and one LF directly behind it, as skipLine
    // leaves it; a blank of another kind is left for endAfterBlanks. Known
    // before the lines are served, so that the next window need not wait
    // for them.
    const unsigned last = 63 - static_cast<unsigned>(countLeadingZeros(ends));
    at += last + 1 + static_cast<unsigned>(window[last + 1] == kLineFeed);
    unsigned begin = 0;  // where the next line begins in the window
    do {
      const unsigned stop = static_cast<unsigned>(countTrailingZeros(ends));
      take(std::string_view(reinterpret_cast<const char*>(window + begin), stop - begin));
      begin = stop + 2;
      ends &= ends - 1;
    } while (ends != 0);
  }
  // Near the end of what is read ahead, 16 bytes at a time.
  while (fetched_ - at >= 17) {
    const uint8_t* start = block_ + at;
    if (start[0] <= 32) break;
    const LineBits16 bits = lineBitsIn16(start);
    // Byte 16 may stand behind a CR at byte 15.
    const uint32_t feeds = bits.feeds | static_cast<uint32_t>(start[16] == kLineFeed) << 16;
    const unsigned stop = static_cast<unsigned>(countTrailingZeros(bits.stops | (1u << 16)));
    // No bit 16: a line without its CR among the 16 bytes goes the long way.
    if (((bits.returns >> stop) & 1) == 0) break;
    at += stop + 1 + ((feeds >> (stop + 1)) & 1);
    take(std::string_view(reinterpret_cast<const char*>(start), stop));
  }
  consumed_ = at;
}

}  // namespace segcheck
