#include "tools/analysed_instance.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "analysis/instance_analysis.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/text_reader.h"

namespace segcheck {

struct InstanceTables {
  TextStore store;
  std::array<int16_t, kTableEntries> positions;
  std::array<uint16_t, kTableEntries> masks;
  std::array<uint16_t, kTableEntries> counts;
  std::array<int16_t, kTableEntries> predecessors;
};

namespace {

Failure tablesUnobtainable() {
  return {kOutOfMemory, "cannot obtain memory for the instance's tables"};
}

}  // namespace

void FreeInstanceTables::operator()(InstanceTables* tables) const {
  std::free(tables);
}

Failure newAnalysedInstance(AnalysedInstancePtr& instance) {
  instance.reset();
  // Every member of InstanceTables starts as zero bytes, and an aggregate of
  // arrays comes to life in the zeroed block as it is.
  static_assert(std::is_aggregate_v<InstanceTables>);
  static_assert(std::is_trivially_destructible_v<InstanceTables>);
  std::unique_ptr<InstanceTables, FreeInstanceTables> tables(
      static_cast<InstanceTables*>(std::calloc(1, sizeof(InstanceTables))));
  if (!tables) return tablesUnobtainable();
  InstanceTables& t = *tables;
  instance.reset(new (std::nothrow) AnalysedInstance{
      std::move(tables),
      IndexedText{t.store, 0, PositionTable(t.positions), OccurrenceMasks(t.masks)},
      MinWordCounts(t.counts), Predecessors(t.predecessors)});
  if (!instance) return tablesUnobtainable();
  return {};
}

Failure analyseInstanceFile(std::string_view path, AnalysedInstance& instance,
                            const DictionaryWordVisitor& visit) {
  TextReader reader;
  reader.openForReading(path);
  if (reader.errorCode() != 0) return fileFailure(reader, "open instance file");
  const InstanceAnalysis analysis = analyseInstance(reader, instance.text, visit);
  instance.dictionaryWords = analysis.dictionaryWords;
  if (analysis.failure) return analysis.failure;
  reader.close();
  return fileFailure(reader, "close instance file");
}

}  // namespace segcheck
