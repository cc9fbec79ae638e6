// Answer validation: the contestant's answer judged byte by byte against the
// text, the occurrence marks and the least word count.
#pragma once

#include <string_view>

#include "textio/text_reader.h"
#include "validation/answer_context.h"

namespace segcheck {

// The verdict message for an answer file that cannot be opened; judge
// adapters that open the contestant's file themselves give the same one.
inline constexpr std::string_view kNoAnswerFileMessage = "Nu exista fisier de iesire";

// Opens the answer file `answerName` with `reader` (empty: standard input),
// judges it and closes it. Returns only when the answer is accepted; the
// first fault ends the run through `expect`. A failure to open is the
// verdict "Nu exista fisier de iesire"; a failure while reading or closing
// is a run-time error stop.
void scanAnswer(TextReader& reader, std::string_view answerName, const AnswerContext& context);

}  // namespace segcheck
