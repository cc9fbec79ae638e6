// The segmentation's words taken whole where they are plainly right: the
// answer's fast path. The scan byte by byte (answer_scanner.cc) stays the
// reference; it judges every word this leaves, the faults among them.
#pragma once

#include "textio/text_reader.h"
#include "validation/answer_context.h"

namespace segcheck {

// At the start of a word (state.start == state.position; elsewhere it does
// nothing), takes from the bytes that `reader` has read ahead each word that
// the scan byte by byte would accept with the space behind it: 1 to 16
// bytes, none of them a space or ".", equal to the text's from the word's
// position on, a space directly behind them, and a dictionary word of that
// length there (context.masks). Each word taken is consumed with its space
// and moves `state` on as that scan does: p and s behind the word, c up by
// one. It stops, with nothing of that word consumed, before the first word
// that is not so (the last word, a fault); it takes the words 16 bytes at a
// time, those whose spaces lie among them, and may stop earlier where fewer
// than 16 bytes from a word's start, or its space, are read ahead.
void takeMatchedWords(TextReader& reader, const AnswerContext& context, ScanState& state);

}  // namespace segcheck
