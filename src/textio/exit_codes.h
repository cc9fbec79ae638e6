// Every code a failure is told by and every exit status a program of this
// project ends with, in one place, so that no two mean the same number
// differently by accident. It lives in textio, the layer every program is
// built on, and includes nothing.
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

// segsolve: a run-time error code as above when the instance is refused, or
// one of these. kUnanswerable is not one of the checker's codes: the checker
// loads such an instance.
inline constexpr int kSolved = 0;
inline constexpr int kUnanswerable = 1;

// Wrong usage of any of the project's own tools (never of segcheck, whose
// command line has no wrong form).
inline constexpr int kUsageErrorStatus = 2;

// segvalidate.
inline constexpr int kValidationClean = 0;
inline constexpr int kValidationFoundErrors = 1;
inline constexpr int kCannotValidate = 2;  // unreadable file (wrong usage: kUsageErrorStatus)

// segmake. Not made: the text was refused, or a file could not be read or
// written.
inline constexpr int kInstanceMade = 0;
inline constexpr int kInstanceNotMade = 1;
// segpack: the package written, or refused (nothing written); wrong usage is
// kUsageErrorStatus.
inline constexpr int kPackWritten = 0;
inline constexpr int kPackRefused = 1;

// segvalidate-kattis, in the Kattis input validators' convention; 1 when the
// instance cannot be read.
inline constexpr int kKattisInputValid = 42;
inline constexpr int kKattisInputInvalid = 43;
inline constexpr int kKattisInputUnreadable = 1;

// The judge adapters, each in its judge's convention (judge_conventions.h).
inline constexpr int kKattisAccepted = 42;
inline constexpr int kKattisRejected = 43;
inline constexpr int kKattisJudgeError = 1;
inline constexpr int kTestlibOk = 0;
inline constexpr int kTestlibWrongAnswer = 1;
inline constexpr int kTestlibPresentationError = 2;
inline constexpr int kTestlibFail = 3;
inline constexpr int kCmsJudged = 0;  // accepted or rejected: the score tells which
inline constexpr int kCmsJudgeError = 1;

}  // namespace segcheck
