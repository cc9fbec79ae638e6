// The words a failure is told to a person in: the line for a file operation
// that failed, as the checker's stops, the tools and the adapters write it,
// that line with its code as a Failure, and the system's text of an errno.
#pragma once

#include <string>
#include <string_view>

#include "textio/failure.h"
#include "textio/text_reader.h"
#include "textio/text_writer.h"

namespace segcheck {

// The system's text of an errno ("No such file or directory").
std::string describeSystemError(int systemError);

// "cannot <what> '<name>': <reason>". An empty `name` is a file the process
// was given as a handle: it is told as "(<unnamed>)", e.g. "(standard
// input)", or left out when `unnamed` is empty too. ": <reason>" is left out
// when `reason` is empty.
std::string cannotMessage(std::string_view what, std::string_view name, std::string_view reason,
                          std::string_view unnamed = {});

// The failure the object holds (errorCode() not 0), told by cannotMessage:
// `what` is e.g. "read instance file"; the reason is the system's text of
// systemError(), or for a write that fell short the layer's own. A reader
// without a name is "(standard input)", a writer "(standard output)".
std::string fileFailureMessage(const TextReader& reader, std::string_view what);
std::string fileFailureMessage(const TextWriter& writer, std::string_view what);

// The failure the object holds as a value: its errorCode() and
// fileFailureMessage(object, what); no failure when errorCode() is 0.
Failure fileFailure(const TextReader& reader, std::string_view what);
Failure fileFailure(const TextWriter& writer, std::string_view what);

}  // namespace segcheck
