// The exit statuses of the judges' conventions, beside the adapters that
// speak them (judge_conventions.h): each judge's checker or validator
// statuses, and the Kattis input validators' (segvalidate-kattis).
#pragma once

namespace segcheck {

// Kattis and DOMjudge output validators.
inline constexpr int kKattisAccepted = 42;
inline constexpr int kKattisRejected = 43;
inline constexpr int kKattisJudgeError = 1;

// Kattis input validators; 1 when the instance cannot be read.
inline constexpr int kKattisInputValid = 42;
inline constexpr int kKattisInputInvalid = 43;
inline constexpr int kKattisInputUnreadable = 1;

// testlib checkers.
inline constexpr int kTestlibOk = 0;
inline constexpr int kTestlibWrongAnswer = 1;
inline constexpr int kTestlibPresentationError = 2;
inline constexpr int kTestlibFail = 3;

// CMS checkers: accepted or rejected alike, the score tells which.
inline constexpr int kCmsJudged = 0;
inline constexpr int kCmsJudgeError = 1;

}  // namespace segcheck
