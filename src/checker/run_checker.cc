#include "checker/run_checker.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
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

// All text state of a run; cleared at the start of each run (of each
// session, for a CheckerSession's runs).
TextStore gStore;

constexpr std::size_t kTableBytes = kTableEntries * sizeof(uint16_t);
const char* const kTableNames[3] = {"position table", "occurrence masks", "word counts"};

// The three tables of a run, released when the run (or the session) is over:
// three blocks, or one that holds all three (obtainAtOnce, defined below).
struct Tables {
  Tables() = default;
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  void* block[3] = {nullptr, nullptr, nullptr};
  bool oneBlock = false;  // all three in the allocation of block[0]
  ~Tables() { release(); }
  void release();
  bool obtainAtOnce(const RunEnvironment& environment);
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
  if (tables.obtainAtOnce(environment)) return;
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

// The answer's part of a run, on the analysed instance, through a closed
// `reader`: a run's own is the instance's, whose block's pages it touched.
[[noreturn]] void judgeAnswer(Tables& tables, int16_t textLength, TextReader& reader) {
  scanAnswer(reader, commandArgument(currentEnvironment().commandTail, 3),
             AnswerContext{gStore, textLength, tables.masks(), tables.counts()});
  writeSuccessVerdict();
}

// The whole run up to the answer; `analysed` learns the text's length once
// the least counts are known.
[[noreturn]] void runSequence(Tables& tables, std::optional<int16_t>* analysed = nullptr) {
  obtainTables(tables);
  TextReader reader(currentEnvironment().standardInput);

  reader.openForReading(commandArgument(currentEnvironment().commandTail, 1));
  stopOnInstanceOpenFailure(reader);
  IndexedText text{gStore, 0, tables.positions(), tables.masks(), false, tables.counts().data()};
  stopOnFailure(analyseInstance(reader, text).failure);
  reader.close();
  stopOnFailure(reader, "close instance file");

  countMinimalWords(text.textLength, text.masks, tables.counts());
  if (analysed != nullptr) *analysed = text.textLength;
  judgeAnswer(tables, text.textLength, reader);
}

// Defined below the run's sequence, so that the stops above keep the source
// lines that their locations name.

void Tables::release() {
  for (int i = 0; i < (oneBlock ? 1 : 3); ++i) std::free(block[i]);
  for (void*& b : block) b = nullptr;
  oneBlock = false;
}

// Ordinary dynamic memory gives the three tables in one zeroed block when it
// can: a block that large comes straight from the system as untouched zero
// pages, so that a short text faults in only the pages it uses (a small
// run saved 45 page faults of 118), where a block of one table comes from
// the heap and is cleared page by page. Zeros either way. False under a
// custom allocator, or when the block cannot be had: the tables are then
// obtained one after the other, each zeroed as it is obtained, so that a
// failure names the first table that cannot be had.
bool Tables::obtainAtOnce(const RunEnvironment& environment) {
  if (environment.allocateTable) return false;
  // Each table on a line of its own, aligned as a block of its own would be.
  constexpr std::size_t kStride = (kTableBytes + 63) / 64 * 64;
  void* whole = std::calloc(3, kStride);
  if (whole == nullptr) return false;
  for (int i = 0; i < 3; ++i) block[i] = static_cast<char*>(whole) + i * kStride;
  oneBlock = true;
  return true;
}

// The run's body: the tables live until the run has ended and unwound.
void runWithTables() {
  Tables tables;
  runSequence(tables);
}

// The session in progress: its tables live from its first run to its end.
struct Session {
  Tables tables;
  std::optional<int16_t> analysed;
};
std::optional<Session> gSession;

void runInSession() {
  if (gSession->analysed) {
    TextReader reader(currentEnvironment().standardInput);
    judgeAnswer(gSession->tables, *gSession->analysed, reader);
  }
  // A run that stopped before the answer is made again whole; its tables are
  // obtained afresh.
  gSession->tables.release();
  gStore.clear();
  runSequence(gSession->tables, &gSession->analysed);
}

}  // namespace

RunOutcome runChecker(const RunEnvironment& environment) {
  gStore.clear();
  return conductRun(environment, runWithTables);
}

CheckerSession::CheckerSession() {
  gStore.clear();
  gSession.emplace();
}

CheckerSession::~CheckerSession() {
  gSession.reset();
}

RunOutcome CheckerSession::judge(const RunEnvironment& environment) {
  return conductRun(environment, runInSession);
}

}  // namespace segcheck
