// Error codes of the text-file layer. Codes 2 to 6 carry the DOS file
// functions' numbers for the failures the operating system reports; the
// others belong to this layer. Every code fits the 16-bit `errorCode` of a
// reader or writer, and 0 always means success.
#pragma once

#include <cstdint>

namespace segcheck {

inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kTooManyOpenFiles = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
// An operating-system failure the table above has no number for: while
// writing, while reading, and anywhere else.
inline constexpr uint16_t kWriteFault = 29;
inline constexpr uint16_t kReadFault = 30;
inline constexpr uint16_t kGeneralFailure = 31;
// A write to a file stored fewer bytes than it was given (the medium is full).
inline constexpr uint16_t kDiskFull = 101;
// An operation on an object in the wrong state.
inline constexpr uint16_t kFileNotOpen = 103;
inline constexpr uint16_t kNotOpenForReading = 104;
inline constexpr uint16_t kNotOpenForWriting = 105;

// The byte that ends the data for the line-oriented reading operations, and
// what `readChar` returns once the data are exhausted.
inline constexpr uint8_t kEofMark = 26;
inline constexpr uint8_t kCarriageReturn = 13;
inline constexpr uint8_t kLineFeed = 10;
// The most bytes one `readChunk` returns.
inline constexpr int kChunkLength = 255;

}  // namespace segcheck
