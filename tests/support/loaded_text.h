// Fixtures of the tools' tests: a text placed in the state the tools load
// an instance into (LoadedInstance), as loadText leaves it, and indexed as
// the checker indexes it. The analysis tests have their own, on the
// analysis's record (text_tables.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace segcheck::test
