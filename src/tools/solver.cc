#include "tools/solver.h"

#include <algorithm>

#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/text_writer.h"
#include "tools/atomic_output.h"
#include "tools/least_segmentation.h"
#include "tools/out_of_memory.h"

namespace segcheck {
namespace {

ToolError writerFailure(const TextWriter& writer, std::string_view what) {
  return {writer.errorCode(), fileFailureMessage(writer, what)};
}

ToolError writeAnswer(std::string_view outputPath, int standardOutput, std::string_view answer) {
  if (outputPath.empty()) {
    TextWriter writer(standardOutput);
    writer.createForWriting(outputPath);
    if (writer.errorCode() != 0) return writerFailure(writer, "create output file");
    // writeText takes at most one chunk at a time.
    for (std::size_t at = 0; at < answer.size(); at += kChunkLength) {
      writer.writeText(answer.substr(at, kChunkLength));
    }
    writer.endLine();
    if (writer.errorCode() != 0) return writerFailure(writer, "write output file");
    writer.close();
    if (writer.errorCode() != 0) return writerFailure(writer, "close output file");
    return {};
  }
  // Written whole beside OUTPUT and moved into place.
  PendingFile output;
  if (ToolError error =
          output.begin(std::string(outputPath), "output file", ExistingTarget::kReplace)) {
    return error;
  }
  std::string line(answer);
  line += "\r\n";
  if (ToolError error = output.write(line)) return error;
  return output.commit();
}

}  // namespace

ToolError leastAnswer(std::string_view instancePath, std::string& answer) {
  const ToolActivity activity("solving '" + displayBytes(instancePath) + "'");
  const LoadedInstancePtr instance = newLoadedInstance();
  if (!instance) return {kOutOfMemory, "cannot obtain memory for the instance's tables"};
  if (ToolError error = loadInstance(instancePath, *instance)) return error;
  countMinimalWordsWithPredecessors(instance->n, instance->occurrenceMasks(),
                                    instance->minWordCounts(),
                                    Predecessors(instance->predecessors));
  const int unspellable = findUnspellableByte(instance->store, instance->n);
  if (instance->counts[instance->n + 1] != kUnreachable && unspellable != 0) {
    return {kUnanswerable, "text byte " + std::to_string(unspellable) + " is '" +
                               static_cast<char>(instance->store[unspellable]) +
                               "', which no answer word can hold (the answer format separates "
                               "words by spaces and ends at '.'): segcheck accepts no answer"};
  }
  answer = formatAnswer(instance->store, instance->n, instance->minWordCounts(),
                        Predecessors(instance->predecessors));
  return {};
}

ToolError solveInstance(std::string_view instancePath, std::string_view outputPath,
                        int standardOutput) {
  if (ToolError error =
          refuseOutputAmongInputs(std::string(outputPath), {std::string(instancePath)})) {
    return error;
  }
  std::string answer;
  if (ToolError error = leastAnswer(instancePath, answer)) return error;
  return writeAnswer(outputPath, standardOutput, answer);
}

}  // namespace segcheck
