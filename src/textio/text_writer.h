// TextWriter: sequential writing of a text file through a pending block.
//
// Bytes are appended unchanged; `endLine` appends CR LF. A writer to a file
// holds its bytes until the block is full or the writer is closed; a writer
// to a character device (asked of the system when the writer is created)
// hands everything pending over at every `endLine`. For a file, a write that
// stores fewer bytes than it was given sets code 101; for a character device
// a short write is no failure. While errorCode() is not 0, `writeText` and
// `endLine` do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/exit_codes.h"

namespace segcheck {

class TextWriter {
 public:
  // `standardOutput` is the handle written for an empty name.
  explicit TextWriter(int standardOutput = 1);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Closes the writer first if it is open. With an empty name the writer
  // writes to the standard output, else the named file is created, or
  // emptied if it exists. The whole name is used. A failed create leaves the
  // writer closed with the code in errorCode(). Creating starts afresh: a
  // code pending from earlier, or from the close it does first, is dropped,
  // and errorCode() tells the outcome of this create alone.
  void createForWriting(std::string_view name);

  // Appends the bytes (0 to 255 of them) as they are; 105 when not writing.
  void writeText(std::string_view text);

  // Appends CR LF; a writer to a character device then hands the pending
  // bytes over. 105 when not writing.
  void endLine();

  // Hands the pending bytes over, then closes the file (never a standard
  // handle). The writer is closed afterwards even when that fails. 103 when
  // the writer is not open. With a code pending nothing more is handed over
  // and the code stays, being the first failure.
  //
  // The destructor releases the handle but writes nothing: bytes a writer
  // was never closed for are dropped, since no caller could learn whether
  // writing them failed.
  void close();

  uint16_t errorCode() const { return errorCode_; }
  int systemError() const { return systemError_; }
  bool isOpen() const { return open_; }
  const std::string& name() const { return name_; }

  static constexpr std::size_t kBlockSize = 4096;

 private:
  // Whether a writing operation may go on: false while a code is pending,
  // and false with code 105 when the writer is not open.
  bool startOperation();
  void append(const char* bytes, std::size_t count);
  // Hands the pending bytes to the system with one write and empties the
  // block, whatever the outcome.
  void flush();
  void releaseHandle();

  int standardOutput_;
  int handle_ = -1;
  bool open_ = false;
  bool ownsHandle_ = false;
  bool characterDevice_ = false;
  std::string name_;
  uint16_t errorCode_ = 0;
  int systemError_ = 0;
  std::size_t pending_ = 0;
  char block_[kBlockSize];
};

}  // namespace segcheck
