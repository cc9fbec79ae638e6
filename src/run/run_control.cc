#include "run/run_control.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/constants.h"
#include "analysis/dictionary_marking.h"
#include "analysis/instance_reading.h"
#include "analysis/min_word_count.h"
#include "analysis/position_index.h"
#include "run/command_line.h"
#include "run/file_failure.h"
#include "run/verdict.h"
#include "textio/exit_codes.h"
#include "textio/os_file.h"
#include "textio/text_reader.h"
#include "validation/answer_scanner.h"

namespace segcheck {

namespace {

// Thrown by endRun and caught by runChecker only: the way every end of a run
// unwinds to its start.
struct RunEnd {
  int status;
};

const RunEnvironment kDefaultEnvironment{};
const RunEnvironment* gEnvironment = nullptr;
RunOutcome* gOutcome = nullptr;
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

// A 16-bit value naming the source file of a call site, so that the error
// line's location tells file and line apart without a debugger.
uint16_t fileTag(const char* path) {
  const char* base = std::strrchr(path, '/');
  base = base ? base + 1 : path;
  uint16_t tag = 0xFFFF;
  for (const char* c = base; *c; ++c)
    tag = static_cast<uint16_t>(tag * 31 + static_cast<unsigned char>(*c));
  return tag;
}

void obtainTables(Tables& tables) {
  const TableAllocator allocate =
      gEnvironment->allocateTable ? gEnvironment->allocateTable : defaultAllocator;
  for (int i = 0; i < 3; ++i) {
    tables.block[i] = allocate(kTableBytes, i);
    if (tables.block[i] == nullptr) {
      runtimeErrorStop(kOutOfMemory, std::string("cannot obtain memory for the ") + kTableNames[i]);
    }
    std::memset(tables.block[i], 0, kTableBytes);
  }
}

int16_t loadInstanceText(TextReader& reader) {
  const TextLoad load = loadText(reader, gStore);
  switch (load.status) {
    case LoadStatus::kLoaded:
      break;
    case LoadStatus::kReadFailed:
      stopOnFailure(reader, "read instance file");
      break;
    case LoadStatus::kNoClosingStop:
    case LoadStatus::kTextTooLong: {
      const TextRefusal refusal = describeRefusal(load.status);
      runtimeErrorStop(refusal.code, refusal.reason);
    }
  }
  return load.textLength;
}

[[noreturn]] void runSequence(Tables& tables) {
  obtainTables(tables);
  const std::string_view tail = gEnvironment->commandTail;
  TextReader reader(gEnvironment->standardInput);

  reader.openForReading(commandArgument(tail, 1));
  stopOnInstanceOpenFailure(reader);
  const int16_t n = loadInstanceText(reader);

  const StackGuard guard;
  if (!buildPositionIndex(gStore, n, tables.positions(), gKeys, guard)) {
    runtimeErrorStop(kStackExhausted, "the sort of the text positions ran out of stack");
  }
  const DictionaryPass pass =
      markDictionary(reader, gStore, n, tables.positions(), gKeys, tables.masks(), guard);
  if (pass.stackExhausted) {
    runtimeErrorStop(kStackExhausted, "the sort of the text positions ran out of stack");
  }
  stopOnFailure(reader, "read instance file");
  reader.close();
  stopOnFailure(reader, "close instance file");

  countMinimalWords(n, tables.masks(), tables.counts());
  scanAnswer(reader, commandArgument(tail, 3),
             AnswerContext{gStore, n, tables.masks(), tables.counts()});
  writeSuccessVerdict();
}

}  // namespace

const RunEnvironment& currentEnvironment() {
  return gEnvironment ? *gEnvironment : kDefaultEnvironment;
}

void recordVerdict(bool accepted, std::string_view line, const Rejection* rejection) {
  if (gOutcome == nullptr) return;
  gOutcome->kind = RunOutcome::Kind::kVerdict;
  gOutcome->accepted = accepted;
  gOutcome->verdictLine = std::string(line);
  if (rejection != nullptr) gOutcome->rejection = *rejection;
}

void writeStandardError(std::string_view bytes) {
  writeAll(currentEnvironment().standardError, bytes);
}

void runtimeErrorStop(int code, std::string_view reason, std::source_location site) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", code & 0xFF,
                static_cast<unsigned>(fileTag(site.file_name())),
                static_cast<unsigned>(site.line() & 0xFFFF));
  const RunEnvironment& environment = currentEnvironment();
  // A handle that refuses the lines leaves nowhere to tell that: the exit
  // status still carries the code.
  writeAll(environment.standardOutput, line);
  writeAll(environment.standardError, "segcheck: " + std::string(reason) + "\n");
  if (gOutcome != nullptr) {
    gOutcome->kind = RunOutcome::Kind::kRuntimeError;
    gOutcome->errorCode = code;
    gOutcome->errorReason = std::string(reason);
  }
  endRun(code);
}

void endRun(int status) {
  if (gEnvironment == nullptr || gEnvironment->endProcessAtEnd) std::_Exit(status);
  throw RunEnd{status};
}

RunOutcome runChecker(const RunEnvironment& environment) {
  RunOutcome outcome;
  gEnvironment = &environment;
  gOutcome = &outcome;
  gStore.clear();
  {
    Tables tables;
    try {
      runSequence(tables);
    } catch (const RunEnd& end) {
      outcome.exitStatus = end.status;
    }
  }
  gEnvironment = nullptr;
  gOutcome = nullptr;
  return outcome;
}

}  // namespace segcheck
