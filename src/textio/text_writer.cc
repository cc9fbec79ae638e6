/*
 * Output gathers in one fixed block, which goes to the system when it fills, at a line end on a
 * character device, and at close. The first failure stays in errorCode_, and the write path tests
 * that code before going on, so a caller may write many lines and look at the code once, after
 * close.
 */
#include "textio/text_writer.h"

#include <algorithm>
#include <cstring>

#include "textio/exit_codes.h"
#include "textio/os_file.h"
#include "textio/text_bytes.h"

namespace segcheck {

TextWriter::TextWriter(int standardOutput) : standardOutput_(standardOutput) {}

TextWriter::~TextWriter() {
  if (open_) releaseHandle();
}

void TextWriter::createForWriting(std::string_view name) {
  // Has to come before the resets and the new handle, because the flush inside still needs the old
  // handle_, pending_ and characterDevice_.
  if (open_) close();
  errorCode_ = 0;
  systemError_ = 0;
  pending_ = 0;
  name_.assign(name);
  if (name_.empty()) {
    handle_ = standardOutput_;
    ownsHandle_ = false;
  } else {
    OsStatus status = createOrTruncate(name_, handle_);
    if (!status.ok()) {
      errorCode_ = status.code;
      systemError_ = status.systemError;
      handle_ = -1;
      return;
    }
    ownsHandle_ = true;
  }
  characterDevice_ = isCharacterDevice(handle_);
  open_ = true;
}

bool TextWriter::startOperation() {
  if (errorCode_ != 0) return false;
  if (!open_) {
    errorCode_ = kNotOpenForWriting;
    return false;
  }
  return true;
}

void TextWriter::writeText(std::string_view text) {
  if (!startOperation()) return;
  append(text.data(), text.size());
}

void TextWriter::endLine() {
  if (!startOperation()) return;
  static constexpr char kLineEnd[] = {static_cast<char>(kCarriageReturn),
                                      static_cast<char>(kLineFeed)};
  append(kLineEnd, sizeof kLineEnd);
  if (characterDevice_) flush();
}

void TextWriter::append(const char* bytes, std::size_t count) {
  while (count > 0 && errorCode_ == 0) {
    // Stays above 0, since a block that becomes full is flushed in the same pass. With 4000 bytes
    // pending and 200 to add, 96 fill the block and go out, then the other 104 start the next one.
    // If that flush fails, the loop ends and the 104 are dropped.
    std::size_t taken = std::min(count, kBlockSize - pending_);
    std::memcpy(block_ + pending_, bytes, taken);
    pending_ += taken;
    bytes += taken;
    count -= taken;
    if (pending_ == kBlockSize) flush();
  }
}

void TextWriter::flush() {
  if (pending_ == 0) return;
  std::size_t given = pending_;
  pending_ = 0;
  std::size_t stored = 0;
  OsStatus status = writeBlock(handle_, reinterpret_cast<const uint8_t*>(block_), given, stored);
  if (!status.ok()) {
    errorCode_ = status.code;
    systemError_ = status.systemError;
    return;
  }
  // A device such as a terminal may take part of a block and drop the rest;
  // for a file a short count means the medium is full.
  if (stored < given && !characterDevice_) errorCode_ = kDiskFull;
}

void TextWriter::releaseHandle() {
  OsStatus status;
  if (ownsHandle_) status = closeHandle(handle_);
  open_ = false;
  ownsHandle_ = false;
  handle_ = -1;
  pending_ = 0;
  if (errorCode_ != 0 || status.ok()) return;
  errorCode_ = status.code;
  systemError_ = status.systemError;
}

void TextWriter::close() {
  if (!open_) {
    if (errorCode_ == 0) errorCode_ = kFileNotOpen;
    return;
  }
  if (errorCode_ == 0) flush();
  releaseHandle();
}

}  // namespace segcheck
