// The exit statuses of the project's own tools, beside the command-line
// manners they share (tool_command_line.h). A tool that stops on a failure
// the checker would stop with for the same instance ends with the checker's
// code instead (textio/exit_codes.h); the judge adapters and
// segvalidate-kattis end in their judges' conventions
// (adapters/judge_statuses.h).
#pragma once

namespace segcheck {

// Wrong usage of any of the project's own tools (never of segcheck, whose
// command line has no wrong form).
inline constexpr int kUsageErrorStatus = 2;

// segsolve: a run-time error code of the checker's when the instance is
// refused, or one of these. kUnanswerable is not one of the checker's codes:
// the checker loads such an instance.
inline constexpr int kSolved = 0;
inline constexpr int kUnanswerable = 1;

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

}  // namespace segcheck
