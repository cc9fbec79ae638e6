#include "analysis/dictionary_marking.h"

#include "analysis/occurrence_marking.h"

namespace segcheck {
namespace {

// kVisit: whether there is a visitor; the checker's own run has none, and
// then its loop over the words carries no test for one.
template <bool kVisit>
long markAll(TextReader& reader, TextStore& store, int16_t n, PositionTable table,
             const SortedKeys& keys, EntryMarks& marks, const DictionaryWordVisitor& visit) {
  WordBatch batch;
  long words = 0;
  readDictionaryWords(reader, [&](std::string_view word) {
    ++words;
    if constexpr (kVisit) visit(word);
    addWordWithSlack(batch, word);
    if (batch.full()) markOccurrences(store, n, table, keys, marks, batch);
  });
  markOccurrences(store, n, table, keys, marks, batch);
  return words;
}

}  // namespace

long markDictionary(TextReader& reader, TextStore& store, int16_t n, PositionTable table,
                    const SortedKeys& keys, OccurrenceMasks masks,
                    const DictionaryWordVisitor& visit) {
  // On the stack, cleared only as far as the text reaches: a short text
  // touches little of it.
  EntryMarks marks;
  marks.clear(n);
  const long words = visit ? markAll<true>(reader, store, n, table, keys, marks, visit)
                           : markAll<false>(reader, store, n, table, keys, marks, visit);
  applyEntryMarks(n, table, marks, masks);
  return words;
}

}  // namespace segcheck
