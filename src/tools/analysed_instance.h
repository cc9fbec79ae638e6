// An instance file analysed exactly as the checker analyses it, into tables
// of the tool's own: the one sequence of instance analysis (analyseInstance)
// on a file named by the tool, for the tools that need the checker's view of
// an instance (segsolve, segmake). What the analysis leaves is the checker's
// own record, IndexedText; beside it lie zeroed tables for the least-count
// pass with a predecessor per position (least_segmentation.h). segvalidate
// takes the tables alone and fills them with its own pass over the bytes,
// which tells where each finding lies.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "analysis/constants.h"
#include "analysis/dictionary_marking.h"
#include "analysis/indexed_text.h"
#include "textio/failure.h"
#include "tools/least_segmentation.h"

namespace segcheck {

// The memory behind an AnalysedInstance, zero bytes from the system.
struct InstanceTables;
struct FreeInstanceTables {
  void operator()(InstanceTables* tables) const;
};

struct AnalysedInstance {
  std::unique_ptr<InstanceTables, FreeInstanceTables> tables;
  // The store, n, the position table and keys, the masks, as the analysis
  // leaves them.
  IndexedText text;
  // All zeros, for the caller's least-count pass.
  MinWordCounts counts;
  Predecessors predecessors;
  // The words the dictionary pass read, long ones included.
  long dictionaryWords = 0;
};
using AnalysedInstancePtr = std::unique_ptr<AnalysedInstance>;

// Sets `instance` to new tables, all zeros, or returns the failure
// {kOutOfMemory, "cannot obtain memory for the instance's tables"} when the
// memory cannot be had (`instance` is then empty). The memory comes zeroed
// from the system and only the pages an analysis touches are ever faulted
// in, as with the checker's static tables: a small instance costs little to
// set up.
Failure newAnalysedInstance(AnalysedInstancePtr& instance);

// Opens the file `path` (which must not be empty), analyses it into
// `instance` (fresh from newAnalysedInstance) with analyseInstance, `visit`
// seeing each dictionary word as it is read, and closes it. The failures are
// the checker's: the file layer's code and "cannot open instance file ...",
// "cannot read ..." or "cannot close ..." for a file operation, and
// analyseInstance's for a refused text line or a sort out of stack. The
// record is left as the analysis leaves it (text.textLength stays 0 when the
// text line is refused); the counts and predecessors are left to the caller.
Failure analyseInstanceFile(std::string_view path, AnalysedInstance& instance,
                            const DictionaryWordVisitor& visit = {});

}  // namespace segcheck
