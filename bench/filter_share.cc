// Tells how many of an instance's dictionary words reach the run index's
// table: loads and indexes the text as the checker does, takes the search
// that the checker's dictionary pass takes for this file, and with the index
// counts the words that reach the table, as the pass asks the filter (the
// others are told absent from the filter alone; the words of a length whose
// table the pass leaves out are searched by halving). Words longer than 16
// bytes reach nothing; a word holding a "." on a text that reaches the word
// area is searched on the store.
// Prints one line:
//
//   WORDS TABLE SHARE SEARCH
//
// the words read, those that reach the table, TABLE / WORDS, and "index",
// "codes" (a text of two letters at most, whose words' codes need no table)
// or "halving" (the halving searches read no table); with no table, TABLE
// is 0. Not part of the product.
//
// Usage: filter_share INSTANCE
#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

#include "analysis/dictionary_marking.h"
#include "analysis/dictionary_search.h"
#include "analysis/indexed_text.h"
#include "analysis/instance_reading.h"
#include "analysis/position_index.h"
#include "textio/text_reader.h"

namespace {

using namespace segcheck;

// The dictionary pass's batch of lookups (dictionary_marking.cc).
constexpr long kLookupBatch = 64;

struct State {
  TextStore store;
  std::array<int16_t, kTableEntries> positions{};
  bool partitionOrder = false;
  std::array<uint16_t, kTableEntries> masks{};
  NeighbourPrefixes prefixes;
  PrefixRunIndex index;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: filter_share INSTANCE\n");
    return 2;
  }
  const auto state = std::make_unique<State>();
  TextReader reader;
  reader.openForReading(argv[1]);
  const TextLoad load = loadText(reader, state->store);
  if (reader.errorCode() != 0 || load.status != LoadStatus::kLoaded) {
    std::fprintf(stderr, "filter_share: cannot load the text of %s\n", argv[1]);
    return 1;
  }
  const int16_t n = load.textLength;
  const StackGuard guard;
  const PositionTable table(state->positions);
  if (!buildPositionIndex(state->store, n, table, state->partitionOrder, guard)) {
    std::fprintf(stderr, "filter_share: the sort ran out of stack\n");
    return 1;
  }
  const RunSearch search = chooseRunSearch(reader.sizeInBytes(), state->store, table, n);
  const bool indexed = search == RunSearch::kIndex && n >= 1;
  const long long instanceBytes = reader.sizeInBytes();
  const long long dictionaryBytes = instanceBytes < 0 ? -1 : instanceBytes - n;
  const bool filtered = indexed && [&] {
    measureNeighbourPrefixes(state->store, table, n, state->prefixes);
    state->index.prepare(state->store, table, n, state->prefixes);
    return state->index.filterPays(dictionaryBytes);
  }();
  if (filtered) state->index.buildFilter();
  if (indexed) {
    // The lengths the pass indexes at once; the others' words go to the
    // halving searches until LengthChoice has their tables built.
    const uint32_t lengths =
        dictionaryBytes < 0
            ? LengthChoice::kAllLengths
            : LengthChoice::fromFirstLines(reader.readAhead(), dictionaryBytes, state->index);
    for (int length = 1; length <= kMaxWordLength; ++length) {
      if ((lengths >> length) & 1) state->index.buildLength(length);
    }
  }
  const bool reachesWordArea = n >= kWordPosition - kMaxWordLength + 1;
  LengthChoice choice;
  FilterUse use;
  long batch = 0;  // words looked up since the last batch
  long words = 0;
  long reached = 0;
  readDictionaryWords(reader, [&](std::string_view word) {
    ++words;
    if (!indexed || word.size() - 1 >= kMaxWordLength) return;
    const WordBytes bytes = wordWithSlack(word.data(), static_cast<int>(word.size()));
    if (reachesWordArea && holdsFullStop(bytes)) return;
    if (!state->index.built(bytes.length)) {
      if (choice.halved(bytes.length, state->index)) state->index.buildLength(bytes.length);
      return;
    }
    // What the pass does (dictionary_marking.cc): a word that the filter
    // stops is told to FilterUse at once, the words looked up in batches of
    // IndexLookups' size. The filter is tested with the probe's hash.
    const bool cut = state->index.cutLength() < kMaxWordLength;
    const uint64_t hash =
        cut ? state->index.probeHash<true>(bytes) : state->index.probeHash<false>(bytes);
    if (filtered && use.asking() && !state->index.mayOccur(hash, bytes.length)) {
      use.stopped();
      return;
    }
    ++reached;
    if (filtered && ++batch == kLookupBatch) {
      use.lookedUp(batch);
      batch = 0;
    }
  });
  if (reader.errorCode() != 0) {
    std::fprintf(stderr, "filter_share: cannot read %s\n", argv[1]);
    return 1;
  }
  const char* name = indexed ? "index" : search == RunSearch::kTwoLetters ? "codes" : "halving";
  std::printf("%ld %ld %.4f %s\n", words, reached, words > 0 ? double(reached) / words : 0.0, name);
  return 0;
}
