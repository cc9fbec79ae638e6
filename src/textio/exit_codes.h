// Every code a failure of the checker is told by, in one place: the text-file
// layer's error codes and the run-time error codes, each of which is also
// segcheck's exit status after a run-time error stop. A tool that fails as
// the checker would fails with the same code. It lives in textio, the layer
// every program is built on, and includes nothing. The tools' own statuses
// are in cli/tool_statuses.h, the judges' in adapters/judge_statuses.h.
#pragma once

#include <cstdint>

namespace segcheck {

// The text-file layer's error codes: the `errorCode` of a reader or writer
// (16 bits, 0 for success), and, through a run-time error stop, segcheck's
// exit status. Codes 2 to 6 carry the DOS file functions' numbers for the
// failures the operating system reports; the others belong to this layer.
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

// The run-time error codes of instance analysis and of the run itself.
inline constexpr int kMalformedTextLine = 100;  // line 1 has no closing "."
inline constexpr int kTextTooLong = 201;        // the "." would lie beyond 32050
inline constexpr int kStackExhausted = 202;
inline constexpr int kOutOfMemory = 203;

}  // namespace segcheck
