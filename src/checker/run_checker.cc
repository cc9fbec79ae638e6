#include "checker/run_checker.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/constants.h"
#include "analysis/indexed_text.h"
#include "analysis/instance_analysis.h"
#include "analysis/min_word_count.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"
#include "run/command_line.h"
#include "run/file_stop.h"
#include "run/verdict.h"
#include "textio/exit_codes.h"
#include "textio/text_reader.h"
#include "validation/answer_scanner.h"

namespace segcheck {

namespace {

// All text state of a run; cleared at the start of each run.
TextStore gStore;
// The sort keys in table order, for the dictionary search; rebuilt by each
// run's position index over entries 0..n+1.
SortedKeys gKeys;

constexpr std::size_t kTableBytes = kTableEntries * sizeof(uint16_t);
const char* const kTableNames[3] = {"position table", "occurrence masks", "word counts"};

// The three tables of a run, released when the run is over.
struct Tables {
  void* block[3] = {nullptr, nullptr, nullptr};
  ~Tables() {
    for (void* b : block) std::free(b);
  }
  PositionTable positions() {
    return PositionTable(static_cast<int16_t*>(block[0]), kTableEntries);
  }
  OccurrenceMasks masks() {
    return OccurrenceMasks(static_cast<uint16_t*>(block[1]), kTableEntries);
  }
  MinWordCounts counts() { return MinWordCounts(static_cast<uint16_t*>(block[2]), kTableEntries); }
};

void* defaultAllocator(std::size_t bytes, int) {
  return std::malloc(bytes);
}

void obtainTables(Tables& tables) {
  const RunEnvironment& environment = currentEnvironment();
  const TableAllocator allocate =
      environment.allocateTable ? environment.allocateTable : defaultAllocator;
  for (int i = 0; i < 3; ++i) {
    tables.block[i] = allocate(kTableBytes, i);
    if (tables.block[i] == nullptr) {
      runtimeErrorStop(kOutOfMemory, std::string("cannot obtain memory for the ") + kTableNames[i]);
    }
    std::memset(tables.block[i], 0, kTableBytes);
  }
}

[[noreturn]] void runSequence(Tables& tables) {
  obtainTables(tables);
  const std::string_view tail = currentEnvironment().commandTail;
  TextReader reader(currentEnvironment().standardInput);

  reader.openForReading(commandArgument(tail, 1));
  stopOnInstanceOpenFailure(reader);
  IndexedText text{gStore, 0, tables.positions(), gKeys, tables.masks()};
  stopOnFailure(analyseInstance(reader, text).failure);
  reader.close();
  stopOnFailure(reader, "close instance file");

  countMinimalWords(text.textLength, text.masks, tables.counts());
  scanAnswer(reader, commandArgument(tail, 3),
             AnswerContext{gStore, text.textLength, text.masks, tables.counts()});
  writeSuccessVerdict();
}

// The run's body: the tables live until the run has ended and unwound.
void runWithTables() {
  Tables tables;
  runSequence(tables);
}

}  // namespace

RunOutcome runChecker(const RunEnvironment& environment) {
  gStore.clear();
  return conductRun(environment, runWithTables);
}

}  // namespace segcheck
