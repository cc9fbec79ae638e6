// Fixtures of the analysis tests: the state of one IndexedText held in a
// block of its own, a text placed in it as loadText leaves it and indexed as
// the checker indexes it; and the plain scan of the store that tells where
// a word is written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/constants.h"
#include "analysis/indexed_text.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"

namespace segcheck::test {

// The store and the tables of one instance, all zeros at first, and the
// record that names them (`text`; `n` is its textLength).
struct TextTables {
  TextStore store;
  std::array<int16_t, kTableEntries> positions{};
  std::array<uint16_t, kTableEntries> masks{};
  std::array<uint16_t, kTableEntries> counts{};
  IndexedText text{store, 0, PositionTable(positions), OccurrenceMasks(masks)};
  int16_t& n = text.textLength;

  TextTables() = default;
  TextTables(const TextTables&) = delete;
  TextTables& operator=(const TextTables&) = delete;

  PositionTable positionTable() { return PositionTable(positions); }
  OccurrenceMasks occurrenceMasks() { return OccurrenceMasks(masks); }
  MinWordCounts minWordCounts() { return MinWordCounts(counts); }
};
using TextTablesPtr = std::unique_ptr<TextTables>;

// On the heap: the tables are too large for a test's stack.
inline TextTablesPtr newTextTables() {
  return std::make_unique<TextTables>();
}

// The text at 1..n, "." at n+1 and zeros behind, the tables zeroed.
inline TextTablesPtr makeText(std::string_view text) {
  TextTablesPtr tables = newTextTables();
  for (std::size_t k = 0; k < text.size(); ++k) {
    tables->store[static_cast<int>(k) + 1] = static_cast<uint8_t>(text[k]);
  }
  tables->n = static_cast<int16_t>(text.size());
  tables->store[tables->n + 1] = '.';
  return tables;
}

// The position table, by the checker's own sort.
inline bool buildIndex(TextTables& tables) {
  const StackGuard guard;
  return buildPositionIndex(tables.store, tables.n, tables.positionTable(),
                            tables.text.partitionOrder, guard);
}

// Entries 1..n of the position table.
inline std::vector<int16_t> sortedPositions(const TextTables& tables) {
  return std::vector<int16_t>(tables.positions.begin() + 1,
                              tables.positions.begin() + 1 + tables.n);
}

// Every position 1..n at which the store holds the word, scanning the store
// itself, so the "." and the zeros behind the text take part.
inline std::vector<int16_t> scanOccurrences(const TextTables& tables, std::string_view word) {
  std::vector<int16_t> found;
  for (int p = 1; p <= tables.n; ++p) {
    bool equal = true;
    for (std::size_t k = 0; k < word.size() && equal; ++k) {
      equal = tables.store[p + static_cast<int>(k)] == static_cast<uint8_t>(word[k]);
    }
    if (equal) found.push_back(static_cast<int16_t>(p));
  }
  return found;
}

// `length` bytes drawn from `alphabet`.
inline std::string randomBytes(std::mt19937& random, int length, std::string_view alphabet) {
  std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
  std::string bytes(static_cast<std::size_t>(length), ' ');
  for (char& c : bytes) c = alphabet[pick(random)];
  return bytes;
}

// A text of `n` bytes made of the words of a vocabulary of `size` random
// words of 2 to 9 letters: as in English, its long runs split deep (a word
// goes on as several words do), so that the run index's tables above a cut
// hold runs.
inline std::string vocabularyText(std::mt19937& random, int n, int size) {
  std::vector<std::string> vocabulary;
  for (int w = 0; w < size; ++w) {
    const int length = std::uniform_int_distribution<int>(2, 9)(random);
    vocabulary.push_back(randomBytes(random, length, "abcdefghijklmnopqrstuvwxyz"));
  }
  std::string text;
  while (static_cast<int>(text.size()) < n) {
    text +=
        vocabulary[std::uniform_int_distribution<std::size_t>(0, vocabulary.size() - 1)(random)];
  }
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// A word that often occurs: a piece of the store from a text position on,
// possibly running over the "." and the zeros behind the text; else random
// bytes from `alphabet`.
inline std::string randomWord(std::mt19937& random, const TextTables& tables,
                              std::string_view alphabet) {
  const int length = std::uniform_int_distribution<int>(1, kMaxWordLength)(random);
  if (random() % 3 == 0 || tables.n == 0) return randomBytes(random, length, alphabet);
  const int start = std::uniform_int_distribution<int>(1, tables.n)(random);
  std::string word(static_cast<std::size_t>(length), ' ');
  for (int k = 0; k < length; ++k) word[k] = static_cast<char>(tables.store[start + k]);
  return word;
}

}  // namespace segcheck::test
