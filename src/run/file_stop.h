// Turns a failure held by a reader or writer into a run-time error stop, with
// a line for people on standard error that says what failed on which file.
#pragma once

#include <string_view>

#include "run/call_site.h"
#include "textio/text_reader.h"
#include "textio/text_writer.h"

namespace segcheck {

// Returns when the object's errorCode() is 0; otherwise stops the run with
// that code and fileFailureMessage's reason, "cannot <what> '<name>': ...".
// `what` is e.g. "read instance file".
void stopOnFailure(const TextReader& reader, std::string_view what,
                   CallSite site = CallSite::current());
void stopOnFailure(const TextWriter& writer, std::string_view what,
                   CallSite site = CallSite::current());

// stopOnFailure(reader, "open instance file"), and when the name begins with
// "-" (someone tried an option: `segcheck --help`) a second line that tells
// the command line, since segcheck has no options.
void stopOnInstanceOpenFailure(const TextReader& reader, CallSite site = CallSite::current());

}  // namespace segcheck
