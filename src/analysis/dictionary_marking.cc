#include "analysis/dictionary_marking.h"

#include "analysis/occurrence_marking.h"

namespace segcheck {

long markDictionary(TextReader& reader, TextStore& store, int16_t n, PositionTable table,
                    const SortedKeys& keys, OccurrenceMasks masks,
                    const DictionaryWordVisitor& visit) {
  WordBatch batch;
  // On the stack, cleared only as far as the text reaches: a short text
  // touches little of it.
  EntryMarks marks;
  marks.clear(n);
  long words = 0;
  readDictionaryWords(reader, [&](std::string_view word) {
    ++words;
    if (visit) visit(word);
    addWordWithSlack(batch, word);
    if (batch.full()) markOccurrences(store, n, table, keys, marks, batch);
  });
  markOccurrences(store, n, table, keys, marks, batch);
  applyEntryMarks(n, table, marks, masks);
  return words;
}

}  // namespace segcheck
