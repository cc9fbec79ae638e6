#include "tools/instance_making.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/os_file.h"
#include "textio/text_bytes.h"
#include "textio/text_writer.h"
#include "tools/analysed_instance.h"
#include "tools/atomic_output.h"
#include "tools/least_segmentation.h"
#include "tools/out_of_memory.h"
#include "tools/whole_file.h"

namespace segcheck {

namespace {

// Bytes (a name, a word) in single quotes, as displayBytes shows them.
std::string quoted(std::string_view bytes) {
  std::string text = "'";
  text += displayBytes(bytes);
  text += '\'';
  return text;
}

Failure writerFailure(const TextWriter& writer, std::string_view what) {
  return {writer.errorCode(), displayBytes(fileFailureMessage(writer, what))};
}

// The instance file at `path` loaded with the checker's own loading, and its
// least count worked out.
Failure analyseInstanceAt(const std::string& path, MadeInstance& made) {
  AnalysedInstancePtr instance;
  if (Failure failure = newAnalysedInstance(instance)) return failure;
  const Failure error = analyseInstanceFile(path, *instance);
  if (error) return {error.code, "cannot load the instance made: " + displayBytes(error.reason)};
  // The words kept are counted as segcheck reads them back.
  if (instance->dictionaryWords != static_cast<long>(made.words.words.size())) {
    return {kGeneralFailure, "internal error: segcheck reads " +
                                 std::to_string(instance->dictionaryWords) +
                                 " dictionary words in the instance made, not the " +
                                 std::to_string(made.words.words.size()) + " kept"};
  }
  const int16_t n = instance->text.textLength;
  countMinimalWordsWithPredecessors(n, instance->text.masks, instance->counts,
                                    instance->predecessors);
  made.leastCount = instance->counts[n + 1];
  for (int p = 1; p <= n + 1; ++p) {
    if (instance->counts[p] != kUnreachable) made.longestSpelled = p - 1;
  }
  return {};
}

// The instance written to a memory file, named /dev/fd/N, and analysed.
Failure analyseInMemory(std::string_view bytes, MadeInstance& made) {
  const int handle = memfd_create("segmake-instance", MFD_CLOEXEC);
  if (handle < 0) {
    return {kGeneralFailure,
            "cannot make a memory file for the instance: " + describeSystemError(errno)};
  }
  if (const OsStatus status = writeAll(handle, bytes); !status.ok()) {
    closeHandle(handle);
    return {status.code,
            "cannot write the instance to memory: " + describeSystemError(status.systemError)};
  }
  const Failure error = analyseInstanceAt("/dev/fd/" + std::to_string(handle), made);
  closeHandle(handle);
  return error;
}

Failure writeInstance(std::string_view outputPath, int standardOutput, std::string_view bytes,
                      MadeInstance& made) {
  if (outputPath.empty()) {
    if (Failure error = analyseInMemory(bytes, made)) return error;
    TextWriter writer(standardOutput);
    writer.createForWriting(outputPath);
    if (writer.errorCode() != 0) return writerFailure(writer, "create instance file");
    // writeText takes at most one chunk at a time.
    for (std::size_t at = 0; at < bytes.size() && writer.errorCode() == 0; at += kChunkLength) {
      writer.writeText(bytes.substr(at, kChunkLength));
    }
    if (writer.errorCode() != 0) return writerFailure(writer, "write instance file");
    writer.close();
    if (writer.errorCode() != 0) return writerFailure(writer, "close instance file");
    return {};
  }
  // Written whole beside the output and moved into place: a failure leaves
  // an old instance there as it was.
  PendingFile output;
  if (Failure error =
          output.begin(std::string(outputPath), "instance file", ExistingTarget::kReplace)) {
    return error;
  }
  // What is analysed is the file that will stand at the output's name; a
  // device or pipe written directly gets what was analysed in memory.
  if (output.temporaryPath().empty()) {
    if (Failure error = analyseInMemory(bytes, made)) return error;
  }
  if (Failure error = output.write(bytes)) return error;
  if (!output.temporaryPath().empty()) {
    if (Failure error = analyseInstanceAt(output.temporaryPath(), made)) return error;
  }
  return output.commit();
}

std::string plural(long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// " N bytes", or " N letters but M bytes in UTF-8" when the two differ.
std::string sizeOf(std::string_view word) {
  std::string size = " ";
  const std::size_t letters = countLetters(word);
  if (letters != word.size()) {
    size += std::to_string(letters);
    size += " letters but ";
  }
  size += std::to_string(word.size());
  size += letters != word.size() && isValidUtf8(word) ? " bytes in UTF-8" : " bytes";
  return size;
}

// "N REASON (e.g. 'a', 'b', 'c')" for a drop tally, or "" when nothing
// was dropped for it.
std::string describeDrop(const DropTally& drop, std::string_view reason, bool withSizes) {
  if (drop.count == 0) return "";
  std::string text = std::to_string(drop.count) + " " + std::string(reason) + " (e.g. ";
  for (std::size_t k = 0; k < drop.examples.size(); ++k) {
    const std::string& word = drop.examples[k];
    if (k > 0) text += ", ";
    text += quoted(word);
    if (withSizes) text += sizeOf(word);
  }
  return text + (drop.count > static_cast<long>(drop.examples.size()) ? ", ...)" : ")");
}

std::string describeList(const WordListSummary& list) {
  std::string line =
      "segmake: word list " + quoted(list.name) + ": " + plural(list.lines, "line", "lines");
  if (list.byteOrderMarkDropped) line += ", UTF-8 byte-order mark dropped";
  if (list.readAsHunspell) {
    line += ", read as hunspell .dic: count line " + quoted(list.countLine) +
            " skipped, /FLAGS stripped from " + plural(list.flagsStripped, "word", "words");
  }
  if (list.emptyLines > 0)
    line += "; " + plural(list.emptyLines, "empty line", "empty lines") + " skipped";
  if (list.withoutField > 0) {
    line += "; " + plural(list.withoutField, "line", "lines") + " without the --field skipped";
  }
  if (list.notUtf8Words > 0) {
    line += "; " + plural(list.notUtf8Words, "word is", "words are") +
            " not valid UTF-8 (is the list in another encoding?)";
  }
  return line + "\n";
}

std::string describeText(const MakeRequest& request, const MadeInstance& made) {
  const CleanedText& text = made.text;
  std::string line = "segmake: text " + quoted(request.textPath) + ": " +
                     plural(static_cast<long>(made.textBytesRead), "byte", "bytes") + " read";
  if (text.byteOrderMarkDropped) line += "; UTF-8 byte-order mark dropped";
  if (text.lineEndsRemoved > 0) {
    line += "; " + plural(text.lineEndsRemoved, "line end", "line ends") + " removed";
  }
  if (text.lettersLowered > 0) {
    line += "; " + plural(text.lettersLowered, "letter", "letters") + " lower-cased";
  }
  if (text.lettersDropped > 0) {
    line += "; " + plural(text.lettersDropped, "non-letter character", "non-letter characters") +
            " (" + plural(text.bytesDropped, "byte", "bytes") + ") dropped";
  }
  if (text.bytesCut > 0) {
    line += "; " + plural(static_cast<long>(text.bytesCut), "byte", "bytes") +
            " cut off the end by --max-bytes";
  }
  line += "\nsegmake: text: " + plural(static_cast<long>(text.text.size()), "byte", "bytes") +
          ", " + plural(static_cast<long>(countLetters(text.text)), "letter", "letters");
  if (!isValidUtf8(text.text)) line += " (not valid UTF-8: bytes counted as letters where invalid)";
  return line + "\n";
}

std::string describeWords(const WordCollection& words) {
  std::string line = "segmake: words: " + plural(words.wordsRead(), "word", "words") + " read, " +
                     std::to_string(words.words.size()) + " kept";
  const std::string drops[] = {
      describeDrop(words.dropped(WordDrop::kTooLong), "over 16 bytes, which segcheck never finds",
                   true),
      describeDrop(words.dropped(WordDrop::kRepeated), "repeated", false),
      describeDrop(words.dropped(WordDrop::kUnfitByte),
                   "holding a space, '.', CR or byte 26, which no text holds", false),
      describeDrop(words.dropped(WordDrop::kNotLetters), "holding what --letters-only drops",
                   false),
  };
  bool first = true;
  for (const std::string& drop : drops) {
    if (drop.empty()) continue;
    line += first ? "; dropped: " : "; ";
    line += drop;
    first = false;
  }
  return line + "\n";
}

// The text writes ş and ţ one way and the lists the other: no word holding
// them can match.
std::string describeSCommaMismatch(const MadeInstance& made) {
  const SCommaCount text = countSCommaLetters(made.text.text);
  const SCommaCount words = made.words.letters;
  constexpr std::string_view kCedilla = "with a cedilla (U+015E, U+015F, U+0162, U+0163)";
  constexpr std::string_view kComma = "with a comma below (U+0218 to U+021B)";
  std::string_view textWay, listWay;
  if (text.cedilla > 0 && words.cedilla == 0 && words.commaBelow > 0) {
    textWay = kCedilla;
    listWay = kComma;
  } else if (text.commaBelow > 0 && words.commaBelow == 0 && words.cedilla > 0) {
    textWay = kComma;
    listWay = kCedilla;
  } else {
    return "";
  }
  std::string hint = "segmake: hint: the text writes s and t ";
  hint.append(textWay).append(" and the word lists write them ").append(listWay);
  hint +=
      ": the two look alike but are different letters, so no word holding them matches the "
      "text; write both the same way\n";
  return hint;
}

std::string describeSegmentation(const MadeInstance& made) {
  if (made.leastCount != kUnreachable) {
    return "segmake: the text has a segmentation: least word count " +
           std::to_string(made.leastCount) + "\n";
  }
  return "segmake: NO SEGMENTATION: the dictionary words cannot spell the text (the longest "
         "beginning they spell has " +
         plural(made.longestSpelled, "byte", "bytes") + "); the accepted answer is '0'\n";
}

}  // namespace

std::string refuseText(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(kMaxTextLength)) {
    return "the text holds " + std::to_string(text.size()) + " bytes (" +
           std::to_string(countLetters(text)) +
           " letters) after clean-up; segcheck takes at most " + std::to_string(kMaxTextLength) +
           " bytes, and a UTF-8 letter may take 2 bytes or more: cut it with --max-bytes " +
           std::to_string(kMaxTextLength);
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::string place =
        " at byte " + std::to_string(at + 1) + " of the text (after clean-up)";
    switch (text[at]) {
      case ' ':
        return "a space" + place +
               ": an answer separates its words with spaces, so no answer can spell it "
               "(--letters-only drops spaces)";
      case '.':
        return "a '.'" + place +
               ": an answer ends at its '.', so no answer can spell it (--letters-only drops it)";
      case '\r':
      case '\n':
        return "a line-end byte" + place + ": the text must be one line";
      case kEofMark:
        return "the byte 26" + place + ": segcheck reads it as the end of the file";
      default:
        break;
    }
  }
  return "";
}

std::string instanceBytes(std::string_view text, const std::vector<ShortWord>& words) {
  std::string bytes;
  bytes.reserve(text.size() + 3 + words.size() * 10);
  bytes.append(text).append(".\r\n");
  for (const ShortWord& word : words) bytes.append(word.view()).append("\r\n");
  return bytes;
}

Failure makeInstance(const MakeRequest& request, MadeInstance& made, int standardOutput) {
  std::vector<std::string> inputs = request.wordListPaths;
  inputs.push_back(request.textPath);
  if (Failure error = refuseOutputAmongInputs(request.outputPath, inputs)) return error;
  std::string raw;
  std::optional<ToolActivity> activity;
  activity.emplace("reading text file " + quoted(request.textPath));
  if (Failure error = readWholeFile(request.textPath, "text file", raw)) return error;
  made.textBytesRead = raw.size();
  made.text = cleanText(raw, request.cleaning);
  made.refusal = refuseText(made.text.text);
  if (!made.refusal.empty()) return {};

  std::string list;
  for (const std::string& path : request.wordListPaths) {
    activity.reset();
    activity.emplace("reading word list " + quoted(path));
    if (Failure error = readWholeFile(path, "word list", list)) return error;
    readWordList(path, list, request.listOptions, made.words);
  }
  activity.reset();
  activity.emplace("merging the word lists");
  dropRepeatedWords(made.words);
  activity.reset();
  activity.emplace("writing the instance");

  const std::string bytes = instanceBytes(made.text.text, made.words.words);
  made.instanceBytes = bytes.size();
  return writeInstance(request.outputPath, standardOutput, bytes, made);
}

std::string formatMakeSummary(const MakeRequest& request, const MadeInstance& made) {
  std::string summary = describeText(request, made);
  if (!made.refusal.empty()) {
    return summary + "segmake: refused, nothing written: " + made.refusal + "\n";
  }
  if (made.text.text.empty()) {
    summary += "segmake: warning: the text is empty" +
               std::string(made.textBytesRead > 0 ? " after the clean-ups" : "") +
               ": the instance's line 1 holds only its closing '.'\n";
  }
  for (const WordListSummary& list : made.words.lists) summary += describeList(list);
  summary += describeWords(made.words);
  summary += describeSCommaMismatch(made);
  summary += describeSegmentation(made);
  summary +=
      "segmake: instance written to " +
      (request.outputPath.empty() ? std::string("standard output") : quoted(request.outputPath)) +
      ": " + plural(static_cast<long>(made.instanceBytes), "byte", "bytes") + ", " +
      plural(static_cast<long>(made.words.words.size()) + 1, "line", "lines") + "\n";
  return summary;
}

}  // namespace segcheck
