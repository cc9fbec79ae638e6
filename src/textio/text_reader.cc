#include "textio/text_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "textio/exit_codes.h"
#include "textio/line_stop.h"
#include "textio/os_file.h"

namespace segcheck {

TextReader::TextReader(int standardInput) : standardInput_(standardInput) {}

TextReader::~TextReader() {
  if (open_ && ownsHandle_) closeHandle(handle_);
}

void TextReader::openForReading(std::string_view name) {
  if (open_) close();
  errorCode_ = 0;
  systemError_ = 0;
  atEnd_ = false;
  dropReadAhead();
  name_.assign(name);
  if (name_.empty()) {
    handle_ = standardInput_;
    ownsHandle_ = false;
    open_ = true;
    return;
  }
  OsStatus status = openExisting(name_, handle_);
  if (!status.ok()) {
    errorCode_ = status.code;
    systemError_ = status.systemError;
    handle_ = -1;
    return;
  }
  ownsHandle_ = true;
  open_ = true;
}

bool TextReader::startOperation() {
  if (errorCode_ != 0) return false;
  if (!open_) {
    errorCode_ = kNotOpenForReading;
    return false;
  }
  return true;
}

bool TextReader::fill() {
  if (consumed_ < fetched_) return true;
  dropReadAhead();
  std::size_t received = 0;
  OsStatus status = readBlock(handle_, block_, kBlockSize, received);
  if (!status.ok()) {
    errorCode_ = status.code;
    systemError_ = status.systemError;
    return false;
  }
  fetched_ = received;
  std::fill_n(block_ + received, kChunkSlack, uint8_t{0});
  if (observer_ != nullptr) {
    observer_->fetched(std::string_view(reinterpret_cast<const char*>(block_), received));
  }
  return received > 0;
}

std::string_view TextReader::readChunkThroughBlocks(int maxCount) {
  std::size_t wanted = static_cast<std::size_t>(std::clamp(maxCount, 0, kChunkLength));
  // A chunk that the read-ahead block holds whole, up to its CR or 26, is
  // handed out where it lies.
  if (consumed_ < fetched_) {
    const uint8_t* start = block_ + consumed_;
    const std::size_t limit = std::min(fetched_ - consumed_, wanted);
    const std::size_t taken = findLineStop(start, limit);
    if (taken < limit || limit == wanted) {
      consumed_ += taken;
      return std::string_view(reinterpret_cast<const char*>(start), taken);
    }
  }
  // Empty, but in the chunk buffer: the slack promised behind a view holds.
  if (!startOperation()) return std::string_view(chunk_, 0);
  std::size_t collected = 0;
  while (collected < wanted && fill()) {
    const uint8_t* start = block_ + consumed_;
    std::size_t available = std::min(fetched_ - consumed_, wanted - collected);
    std::size_t taken = findLineStop(start, available);
    std::memcpy(chunk_ + collected, start, taken);
    consumed_ += taken;
    collected += taken;
    if (taken < available) break;  // At a CR or a 26.
  }
  return std::string_view(chunk_, collected);
}

void TextReader::skipLineThroughBlocks() {
  if (!startOperation()) return;
  while (fill()) {
    const uint8_t* start = block_ + consumed_;
    std::size_t available = fetched_ - consumed_;
    std::size_t taken = findLineStop(start, available);
    consumed_ += taken;
    if (taken == available) continue;
    if (start[taken] == kEofMark) return;
    ++consumed_;  // The CR.
    if (fill() && block_[consumed_] == kLineFeed) ++consumed_;
    return;
  }
}

uint8_t TextReader::readCharAfterBlock() {
  atEnd_ = false;
  if (!startOperation()) return kEofMark;
  if (!fill()) {
    atEnd_ = errorCode_ == 0;
    return kEofMark;
  }
  return block_[consumed_++];
}

bool TextReader::skipBlanksThroughBlocks() {
  if (!startOperation()) return true;
  while (fill()) {
    const uint8_t* start = block_ + consumed_;
    std::size_t available = fetched_ - consumed_;
    std::size_t skipped = 0;
    while (skipped < available && isBlank(start[skipped])) ++skipped;
    consumed_ += skipped;
    if (skipped < available) return start[skipped] == kEofMark;
  }
  return true;
}

long long TextReader::sizeInBytes() const {
  return open_ ? regularFileSize(handle_) : -1;
}

void TextReader::close() {
  if (!open_) {
    if (errorCode_ == 0) errorCode_ = kFileNotOpen;
    return;
  }
  OsStatus status;
  if (ownsHandle_) status = closeHandle(handle_);
  open_ = false;
  ownsHandle_ = false;
  handle_ = -1;
  dropReadAhead();
  if (errorCode_ != 0 || status.ok()) return;
  errorCode_ = status.code;
  systemError_ = status.systemError;
}

}  // namespace segcheck
