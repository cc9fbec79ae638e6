#include "tools/instance_loading.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "analysis/dictionary_marking.h"
#include "analysis/instance_reading.h"
#include "analysis/position_index.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/text_reader.h"

namespace segcheck {
namespace {

ToolError readerFailure(const TextReader& reader, std::string_view what) {
  return {reader.errorCode(), fileFailureMessage(reader, what)};
}

ToolError loadFailure(const TextReader& reader, LoadStatus status) {
  switch (status) {
    case LoadStatus::kLoaded:
      break;
    case LoadStatus::kReadFailed:
      return readerFailure(reader, "read instance file");
    case LoadStatus::kNoClosingStop:
    case LoadStatus::kTextTooLong: {
      Failure refusal = describeRefusal(status);
      return {refusal.code, std::move(refusal.reason)};
    }
  }
  return {};
}

constexpr std::string_view kSortOutOfStack = "the sort of the text positions ran out of stack";

// Its own frame, so that the stack budget is measured from here as the
// checker measures it from its run sequence; the pass may sort the table
// again (markDictionary).
ToolError indexAndMark(TextReader& reader, LoadedInstance& instance, const WordVisitor& visit) {
  const StackGuard guard;
  if (!buildPositionIndex(instance.store, instance.n, instance.positionTable(), instance.keys,
                          guard)) {
    return {kStackExhausted, std::string(kSortOutOfStack)};
  }
  IndexedText text{instance.store, instance.n, instance.positionTable(), instance.keys,
                   instance.occurrenceMasks()};
  const DictionaryPass pass = markDictionary(reader, text, guard, visit);
  instance.dictionaryWords = pass.words;
  if (pass.stackExhausted) return {kStackExhausted, std::string(kSortOutOfStack)};
  return {};
}

}  // namespace

void FreeLoadedInstance::operator()(LoadedInstance* instance) const {
  std::free(instance);
}

LoadedInstancePtr newLoadedInstance() {
  // Every member of LoadedInstance starts as zero bytes, and an aggregate of
  // arrays comes to life in the zeroed block as it is.
  static_assert(std::is_aggregate_v<LoadedInstance>);
  static_assert(std::is_trivially_destructible_v<LoadedInstance>);
  return LoadedInstancePtr(static_cast<LoadedInstance*>(std::calloc(1, sizeof(LoadedInstance))));
}

ToolError loadInstance(std::string_view path, LoadedInstance& instance, const WordVisitor& visit) {
  TextReader reader;
  reader.openForReading(path);
  if (reader.errorCode() != 0) return readerFailure(reader, "open instance file");

  const TextLoad load = loadText(reader, instance.store);
  if (load.status != LoadStatus::kLoaded) return loadFailure(reader, load.status);
  instance.n = load.textLength;

  if (ToolError failure = indexAndMark(reader, instance, visit)) return failure;
  if (reader.errorCode() != 0) return readerFailure(reader, "read instance file");
  reader.close();
  if (reader.errorCode() != 0) return readerFailure(reader, "close instance file");
  return {};
}

}  // namespace segcheck
