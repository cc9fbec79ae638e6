// Instance analysis as one sequence, written once: the text line loaded
// (loadText), its positions indexed (buildPositionIndex), and every
// dictionary word marked (markDictionary), into one IndexedText. The
// checker's run and the tools that need the checker's view of an instance
// both go through it; the least word count is left to the caller.
#pragma once

#include "analysis/dictionary_marking.h"
#include "analysis/indexed_text.h"
#include "textio/failure.h"
#include "textio/text_reader.h"

namespace segcheck {

// What the sequence gives besides the filled record.
struct InstanceAnalysis {
  // The failure that ends the analysis, or none.
  Failure failure;
  // The words the dictionary pass read, long ones included (0 when it did
  // not run).
  long dictionaryWords = 0;
};

// Reads the instance from `reader`, open at its first byte, into `text`,
// whose store and tables must be all zeros (text.spare too, when given,
// which the sort borrows beside the masks and gives back all zeros): sets
// text.textLength, the table and keys and the masks; `visit` sees each
// dictionary word as it is read. The first failure ends the sequence and
// is returned, with the checker's codes: the reader's code and "cannot
// read instance file ..." for a failed read, 100 or 201 for a refused text
// line (describeRefusal), 202 when a sort of the positions ran out of
// stack. The reader is left open, at the end of the dictionary; its
// closing is the caller's. The stack budget (kStackBytes) is measured from
// this call's frame.
InstanceAnalysis analyseInstance(TextReader& reader, IndexedText& text,
                                 const DictionaryWordVisitor& visit = {});

}  // namespace segcheck
