// Fixtures of the analysis tests: a text placed in the state the tools load
// an instance into (LoadedInstance), as loadText leaves it, and indexed as
// the checker indexes it; and the plain scan of the store that tells where
// a word is written.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/constants.h"
#include "analysis/position_index.h"
#include "tools/instance_loading.h"

namespace segcheck::test {

// The text at 1..n, "." at n+1 and zeros behind, the tables zeroed.
inline LoadedInstancePtr makeInstance(std::string_view text) {
  LoadedInstancePtr instance = newLoadedInstance();
  for (std::size_t k = 0; k < text.size(); ++k) {
    instance->store[static_cast<int>(k) + 1] = static_cast<uint8_t>(text[k]);
  }
  instance->n = static_cast<int16_t>(text.size());
  instance->store[instance->n + 1] = '.';
  return instance;
}

// The position table and its sorted keys, by the checker's own sort.
inline bool buildIndex(LoadedInstance& instance) {
  const StackGuard guard;
  return buildPositionIndex(instance.store, instance.n, instance.positionTable(), instance.keys,
                            guard);
}

// Entries 1..n of the position table.
inline std::vector<int16_t> sortedPositions(const LoadedInstance& instance) {
  return std::vector<int16_t>(instance.positions.begin() + 1,
                              instance.positions.begin() + 1 + instance.n);
}

// Every position 1..n at which the store holds the word, scanning the store
// itself, so the "." and the zeros behind the text take part.
inline std::vector<int16_t> scanOccurrences(const LoadedInstance& instance, std::string_view word) {
  std::vector<int16_t> found;
  for (int p = 1; p <= instance.n; ++p) {
    bool equal = true;
    for (std::size_t k = 0; k < word.size() && equal; ++k) {
      equal = instance.store[p + static_cast<int>(k)] == static_cast<uint8_t>(word[k]);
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

// A word that often occurs: a piece of the store from a text position on,
// possibly running over the "." and the zeros behind the text; else random
// bytes from `alphabet`.
inline std::string randomWord(std::mt19937& random, const LoadedInstance& instance,
                              std::string_view alphabet) {
  const int length = std::uniform_int_distribution<int>(1, kMaxWordLength)(random);
  if (random() % 3 == 0 || instance.n == 0) return randomBytes(random, length, alphabet);
  const int start = std::uniform_int_distribution<int>(1, instance.n)(random);
  std::string word(static_cast<std::size_t>(length), ' ');
  for (int k = 0; k < length; ++k) word[k] = static_cast<char>(instance.store[start + k]);
  return word;
}

}  // namespace segcheck::test
