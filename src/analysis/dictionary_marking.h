// The whole dictionary read from the instance file and marked, words
// searched a batch at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "analysis/constants.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"
#include "textio/text_reader.h"

namespace segcheck {

// Sees each dictionary word as it is read, before its marks are set; the
// view is valid only during the call.
using DictionaryWordVisitor = std::function<void(std::string_view word)>;

// Reads every word with readDictionaryWord and marks it in `masks`, as
// markOccurrences does word by word (the masks do not depend on the order).
// `keys` must be the sorted keys that buildPositionIndex gathered for
// `table`. Stops at the end of the dictionary or at a reader failure: the
// caller tests reader.errorCode(). Returns the number of words read.
long markDictionary(TextReader& reader, TextStore& store, int16_t n, PositionTable table,
                    const SortedKeys& keys, OccurrenceMasks masks,
                    const DictionaryWordVisitor& visit = {});

}  // namespace segcheck
