// The dictionary pass: every dictionary word read from the instance file and
// marked in OccurrenceMasks, with the masks that markOccurrences
// (occurrence_marking.h) gives word by word in the order of the dictionary.
// The words themselves are never stored.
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

// Reads every word with readDictionaryWord and marks it in `masks`; the
// masks and the word area of `store` end as markOccurrences leaves them
// when called for each word in turn. `table` and `keys` must be as
// buildPositionIndex left them for this store. Stops at the end of the
// dictionary or at a reader failure: the caller tests reader.errorCode().
// Returns the number of words read. The state it works in is fixed and
// shared by all calls (one pass at a time).
long markDictionary(TextReader& reader, TextStore& store, int16_t n, PositionTable table,
                    const SortedKeys& keys, OccurrenceMasks masks,
                    const DictionaryWordVisitor& visit = {});

}  // namespace segcheck
