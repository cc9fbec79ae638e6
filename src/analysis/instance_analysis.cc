#include "analysis/instance_analysis.h"

#include <string_view>

#include "analysis/instance_reading.h"
#include "analysis/position_index.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"

namespace segcheck {
namespace {

constexpr std::string_view kReadingInstance = "read instance file";

Failure stackExhausted() {
  return {kStackExhausted, "the sort of the text positions ran out of stack"};
}

Failure loadFailure(const TextReader& reader, LoadStatus status) {
  if (status == LoadStatus::kReadFailed) return fileFailure(reader, kReadingInstance);
  return describeRefusal(status);
}

}  // namespace

InstanceAnalysis analyseInstance(TextReader& reader, IndexedText& text,
                                 const DictionaryWordVisitor& visit) {
  InstanceAnalysis analysis;
  const TextLoad load = loadText(reader, text.store);
  if (load.status != LoadStatus::kLoaded) {
    analysis.failure = loadFailure(reader, load.status);
    return analysis;
  }
  text.textLength = load.textLength;

  const StackGuard guard;
  // The masks, still all zeros, and the spare table serve the sort, which
  // leaves them so.
  const SortScratch scratch{text.masks.data(), text.spare};
  if (!buildPositionIndex(text.store, text.textLength, text.table, text.partitionOrder, guard,
                          scratch)) {
    analysis.failure = stackExhausted();
    return analysis;
  }
  const DictionaryPass pass = markDictionary(reader, text, guard, visit);
  analysis.dictionaryWords = pass.words;
  // The masks of a pass whose sort ran out of stack mean nothing; that is
  // told before a read failure behind it.
  if (pass.stackExhausted) {
    analysis.failure = stackExhausted();
  } else {
    analysis.failure = fileFailure(reader, kReadingInstance);
  }
  return analysis;
}

}  // namespace segcheck
