#include "tools/solver.h"

#include <algorithm>

#include "cli/tool_statuses.h"
#include "textio/byte_display.h"
#include "textio/failure_text.h"
#include "textio/text_writer.h"
#include "tools/analysed_instance.h"
#include "tools/atomic_output.h"
#include "tools/least_segmentation.h"
#include "tools/out_of_memory.h"

namespace segcheck {
namespace {

Failure writeAnswer(std::string_view outputPath, int standardOutput, std::string_view answer) {
  if (outputPath.empty()) {
    TextWriter writer(standardOutput);
    writer.createForWriting(outputPath);
    if (writer.errorCode() != 0) return fileFailure(writer, "create output file");
    // writeText takes at most one chunk at a time.
    for (std::size_t at = 0; at < answer.size(); at += kChunkLength) {
      writer.writeText(answer.substr(at, kChunkLength));
    }
    writer.endLine();
    if (writer.errorCode() != 0) return fileFailure(writer, "write output file");
    writer.close();
    if (writer.errorCode() != 0) return fileFailure(writer, "close output file");
    return {};
  }
  // Written whole beside OUTPUT and moved into place.
  PendingFile output;
  if (Failure error =
          output.begin(std::string(outputPath), "output file", ExistingTarget::kReplace)) {
    return error;
  }
  std::string line(answer);
  line += "\r\n";
  if (Failure error = output.write(line)) return error;
  return output.commit();
}

}  // namespace

Failure leastAnswer(std::string_view instancePath, std::string& answer) {
  const ToolActivity activity("solving '" + displayBytes(instancePath) + "'");
  AnalysedInstancePtr instance;
  if (Failure failure = newAnalysedInstance(instance)) return failure;
  if (Failure failure = analyseInstanceFile(instancePath, *instance)) return failure;
  const IndexedText& text = instance->text;
  countMinimalWordsWithPredecessors(text.textLength, text.masks, instance->counts,
                                    instance->predecessors);
  const int unspellable = findUnspellableByte(text.store, text.textLength);
  if (instance->counts[text.textLength + 1] != kUnreachable && unspellable != 0) {
    return {kUnanswerable, "text byte " + std::to_string(unspellable) + " is '" +
                               static_cast<char>(text.store[unspellable]) +
                               "', which no answer word can hold (the answer format separates "
                               "words by spaces and ends at '.'): segcheck accepts no answer"};
  }
  answer = formatAnswer(text.store, text.textLength, instance->counts, instance->predecessors);
  return {};
}

Failure solveInstance(std::string_view instancePath, std::string_view outputPath,
                      int standardOutput) {
  if (Failure error =
          refuseOutputAmongInputs(std::string(outputPath), {std::string(instancePath)})) {
    return error;
  }
  std::string answer;
  if (Failure error = leastAnswer(instancePath, answer)) return error;
  return writeAnswer(outputPath, standardOutput, answer);
}

}  // namespace segcheck
