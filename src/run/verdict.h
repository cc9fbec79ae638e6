// Verdicts: the one line the verdict file (argument 5, or standard output
// when it is missing) receives. Writing a verdict ends the run with exit
// status 0. The verdict file is created or emptied only when a verdict is
// written; until then a file of an earlier run stays as it was.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "run/rejection.h"

namespace segcheck {

// The failure verdict's line without its CR LF: "PCT=0 " and `message`, the
// whole cut to 255 bytes.
std::string failureLine(std::string_view message);

// The failure verdict: failureLine(message), CR LF.
// Ends the run; a verdict file that cannot be created, written or closed is a
// run-time error stop with the failure's code instead.
[[noreturn]] void failVerdict(std::string_view message);

// The failure verdict for a rejected answer: failVerdict's line, and then,
// on standard error, rejectionLine(rejection); the run's outcome keeps the
// rejection.
[[noreturn]] void rejectAnswer(std::string_view message, const Rejection& rejection);

// The success verdict "PCT=10 OK" CR LF; ends the run like failVerdict.
[[noreturn]] void writeSuccessVerdict();

// Returns at once when the condition holds; otherwise writes the failure
// verdict with the message and does not return.
inline void expect(bool condition, std::string_view message) {
  if (!condition) failVerdict(message);
}

// The same, for a message that is composed only when the check fails.
template <typename MakeMessage, typename = std::enable_if_t<std::is_invocable_v<MakeMessage>>>
inline void expect(bool condition, MakeMessage&& makeMessage) {
  if (!condition) failVerdict(makeMessage());
}

// A check of the answer: returns at once when the condition holds;
// otherwise rejects the answer with the message and the place, each
// composed only then.
template <typename MakeMessage, typename MakeRejection,
          typename = std::enable_if_t<std::is_invocable_v<MakeMessage> &&
                                      std::is_invocable_v<MakeRejection>>>
inline void expect(bool condition, MakeMessage&& makeMessage, MakeRejection&& makeRejection) {
  if (!condition) rejectAnswer(makeMessage(), makeRejection());
}

}  // namespace segcheck
