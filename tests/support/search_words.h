// Fixtures of the dictionary search's tests: a word as the pass hands it to
// a search.
#pragma once

#include <string>

#include "analysis/constants.h"
#include "analysis/dictionary_search.h"

namespace segcheck::test {

// The word's block, read from a copy with kMaxWordLength bytes behind it,
// so that any word of 1 to 16 bytes may be loaded whole.
inline WordBytes wordOf(const std::string& word) {
  const std::string withSlack = word + std::string(kMaxWordLength, 'x');
  return wordWithSlack(withSlack.data(), static_cast<int>(word.size()));
}

}  // namespace segcheck::test
