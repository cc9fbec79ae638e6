#include "tools/instance_validator.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "analysis/min_word_count.h"
#include "analysis/occurrence_marking.h"
#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/os_file.h"
#include "textio/text_bytes.h"
#include "tools/least_segmentation.h"
#include "tools/text_cleaning.h"
#include "tools/whole_file.h"

namespace segcheck {
namespace {

constexpr uint8_t kFullStop = '.';
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Bytes in single quotes as displayBytes shows them, cut with "..." after
// `limit` bytes; a UTF-8 letter the cut would split is left out whole.
std::string shown(std::string_view bytes, std::size_t limit = 40) {
  std::size_t cut = std::min(limit, bytes.size());
  // Back over at most three continuation bytes (10xxxxxx) to a letter's start.
  for (int k = 0;
       k < 3 && cut > 0 && cut < bytes.size() && (static_cast<uint8_t>(bytes[cut]) & 0xC0) == 0x80;
       ++k) {
    --cut;
  }
  // Built piece by piece: g++ 12 warns (-Wrestrict) about "'" + temporary.
  std::string text = "'";
  text += displayBytes(bytes.substr(0, cut));
  if (cut < bytes.size()) text += "...";
  text += '\'';
  return text;
}

// A word too long to be found: in letters and bytes when it is UTF-8 and
// the letters alone would fit.
std::string describeLongWord(std::string_view word) {
  const std::size_t letters = countLetters(word);
  if (isValidUtf8(word) && letters <= static_cast<std::size_t>(kMaxWordLength)) {
    return "word " + shown(word) + " is " + std::to_string(letters) + " letters but " +
           std::to_string(word.size()) +
           " bytes in UTF-8: longer than 16 bytes, so segcheck never finds it";
  }
  return "word of " + plural(word.size(), "byte", "bytes") + " " + shown(word) +
         " is longer than 16 bytes: segcheck never finds it";
}

// One dictionary word as the scan finds it, mirroring readDictionaryWord.
struct ScannedWord {
  std::size_t gapStart;  // where the blanks skipped before it begin
  std::size_t start;     // its first byte
  std::size_t length;    // at most 255
  std::size_t cut;       // bytes of its line behind the 255 kept ones
};

// The byte scan: the file's bytes and the checker's reading rules over them.
class Scan {
 public:
  explicit Scan(const std::string& bytes) : bytes_(bytes) {
    dataEnd_ = bytes.find(static_cast<char>(kEofMark));
    if (dataEnd_ == std::string::npos) dataEnd_ = bytes.size();
    lineOneEnd_ = find(kCarriageReturn, 0, dataEnd_);
    if (lineOneEnd_ == kNone) lineOneEnd_ = dataEnd_;
  }

  uint8_t at(std::size_t offset) const { return static_cast<uint8_t>(bytes_[offset]); }
  std::size_t dataEnd() const { return dataEnd_; }
  std::size_t size() const { return bytes_.size(); }
  std::size_t lineOneEnd() const { return lineOneEnd_; }
  std::string_view view(std::size_t from, std::size_t to) const {
    return std::string_view(bytes_).substr(from, to - from);
  }

  std::size_t find(uint8_t byte, std::size_t from, std::size_t to) const {
    const std::size_t found =
        std::string_view(bytes_).substr(0, to).find(static_cast<char>(byte), from);
    return found == std::string::npos ? kNone : found;
  }

  // Past the next CR and one LF directly behind it; stops before a 26 and at
  // the end of the file, as skipLine does.
  std::size_t skipLine(std::size_t offset) const {
    while (offset < dataEnd_) {
      if (at(offset++) != kCarriageReturn) continue;
      if (offset < dataEnd_ && at(offset) == kLineFeed) ++offset;
      return offset;
    }
    return offset;
  }

  // The words from `offset` (the start of line 2) to the end of the data, as
  // endAfterBlanks, readChunk (255) and skipLine deliver them. `tailGap` is
  // where the blanks behind the last word begin.
  std::vector<ScannedWord> dictionary(std::size_t offset, std::size_t& tailGap) const {
    std::vector<ScannedWord> words;
    for (;;) {
      const std::size_t gapStart = offset;
      while (offset < dataEnd_ && isBlank(at(offset))) ++offset;
      if (offset >= dataEnd_) {
        tailGap = gapStart;
        return words;
      }
      std::size_t end = offset;
      while (end < dataEnd_ && end - offset < kChunkLength && at(end) != kCarriageReturn) ++end;
      std::size_t rest = end;
      while (rest < dataEnd_ && at(rest) != kCarriageReturn) ++rest;
      words.push_back({gapStart, offset, end - offset, rest - end});
      offset = skipLine(end);
    }
  }

 private:
  const std::string& bytes_;
  std::size_t dataEnd_;
  std::size_t lineOneEnd_;
};

// The offset of the first byte of the line that holds `offset` (lines end
// at LF).
std::size_t lineStartOf(const std::string& bytes, std::size_t offset) {
  const std::size_t lf = offset == 0 ? std::string::npos : bytes.rfind('\n', offset - 1);
  return lf == std::string::npos ? 0 : lf + 1;
}

// Line numbers (from 1) of offsets asked in ascending order, counted as the
// offsets advance: linear in the file, whatever the number of questions.
class LineCounter {
 public:
  explicit LineCounter(const std::string& bytes) : bytes_(bytes) {}
  std::size_t lineOf(std::size_t offset) {
    if (offset < at_) {
      at_ = 0;
      line_ = 1;
    }
    line_ += static_cast<std::size_t>(std::count(bytes_.begin() + static_cast<long>(at_),
                                                 bytes_.begin() + static_cast<long>(offset), '\n'));
    at_ = offset;
    return line_;
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

class Validator {
 public:
  Validator(const std::string& bytes, LoadedInstance& instance, ValidationReport& report,
            bool keepAll)
      : bytes_(bytes),
        scan_(bytes),
        instance_(instance),
        report_(report),
        keepAll_(keepAll),
        wordLines_(bytes) {}

  void fileFindings();
  void textLineFindings(int refusalCode);
  // False when the scan and the checker's words disagree (then nothing more
  // can be placed).
  bool dictionaryFindings(const std::vector<std::string>& checkerWords);
  void textFindings();

 private:
  // Whether a finding of `kind` is kept; if not, it is counted. Asked
  // before its message is made, which then costs nothing.
  bool keeps(FindingKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    if (keepAll_ || kept_[index] < kShownPerKind) {
      ++kept_[index];
      return true;
    }
    ++report_.notKept[index];
    return false;
  }
  void add(std::size_t offset, Severity severity, FindingKind kind, std::string message) {
    report_.findings.push_back({offset, severity, kind, std::move(message)});
  }
  // The message is a string or a function that makes it, called only when
  // the finding is kept: most findings of a large file are only counted.
  template <typename Message>
  static std::string made(Message&& message) {
    if constexpr (std::is_invocable_v<Message>) {
      return message();
    } else {
      return std::string(std::forward<Message>(message));
    }
  }
  template <typename Message>
  void error(std::size_t offset, FindingKind kind, Message&& message) {
    if (keeps(kind)) add(offset, Severity::kError, kind, made(std::forward<Message>(message)));
  }
  template <typename Message>
  void warning(std::size_t offset, FindingKind kind, Message&& message) {
    if (keeps(kind)) add(offset, Severity::kWarning, kind, made(std::forward<Message>(message)));
  }
  template <typename Message>
  void note(std::size_t offset, FindingKind kind, Message&& message) {
    if (keeps(kind)) add(offset, Severity::kNote, kind, made(std::forward<Message>(message)));
  }
  void textTooLong(std::size_t firstLf, const std::string& refused);
  void segmentationFindings();
  std::string where(std::size_t offset) const {
    LineCounter lines(bytes_);
    return "line " + std::to_string(lines.lineOf(offset)) + " column " +
           std::to_string(offset - lineStartOf(bytes_, offset) + 1);
  }
  std::size_t lineStart(std::size_t offset) const { return lineStartOf(bytes_, offset); }
  void emptyLines(std::size_t from, std::size_t to);
  void wordFindings(const ScannedWord& word, std::string_view text);
  // Whether the word occurs at a position where it lies wholly inside the
  // text, and whether it occurs at all, by the checker's own search.
  void findWord(std::string_view word, bool& inText, bool& anywhere);

  const std::string& bytes_;
  Scan scan_;
  LoadedInstance& instance_;
  ValidationReport& report_;
  bool keepAll_;
  std::array<std::size_t, kFindingKinds> kept_{};
  // The words' lines, asked in file order.
  LineCounter wordLines_;
  // Keyed by views of the checker's words, which outlive the validator.
  std::unordered_map<std::string_view, std::size_t> firstLine_;
};

void Validator::fileFindings() {
  if (bytes_.starts_with(kByteOrderMark)) {
    error(0, FindingKind::kByteOrderMark,
          "UTF-8 byte-order mark: segcheck reads it as 3 text bytes");
  }
  const std::size_t end = scan_.dataEnd();
  std::size_t loneLf = kNone, loneLfCount = 0, loneCr = kNone, loneCrCount = 0;
  std::size_t doubleCr = kNone, doubleCrCount = 0;
  for (std::size_t k = 0; k < end; ++k) {
    const uint8_t byte = scan_.at(k);
    if (byte == kLineFeed && (k == 0 || scan_.at(k - 1) != kCarriageReturn)) {
      if (loneLfCount++ == 0) loneLf = k;
    }
    if (byte != kCarriageReturn || (k + 1 < end && scan_.at(k + 1) == kLineFeed)) continue;
    // CR CR LF: the first CR ends the line (skipLine swallows no LF behind
    // it), and the CR LF behind it is skipped as an empty line is. Only text
    // before the CR could be misread, and line 1 is judged by its own
    // findings.
    if (k + 2 < end && scan_.at(k + 1) == kCarriageReturn && scan_.at(k + 2) == kLineFeed) {
      if (doubleCrCount++ == 0) doubleCr = k;
    } else if (loneCrCount++ == 0) {
      loneCr = k;
    }
  }
  if (loneLf != kNone) {
    std::string message =
        "line ends with LF alone: segcheck needs CR LF (to it a lone LF is an ordinary byte, so "
        "this line runs on into the next)";
    if (loneLfCount > 1) message += "; " + plural(loneLfCount, "lone LF", "lone LFs") + " in all";
    error(loneLf, FindingKind::kLoneLineFeed, message);
  }
  if (loneCr != kNone) {
    std::string message =
        "CR not followed by LF: segcheck ends a line at the CR, but lines must end with CR LF";
    if (loneCrCount > 1) message += "; " + plural(loneCrCount, "lone CR", "lone CRs") + " in all";
    error(loneCr, FindingKind::kLoneCarriageReturn, message);
  }
  if (doubleCr != kNone) {
    std::string message =
        "CR CR LF: segcheck ends the line at the first CR and skips the CR LF behind it as an "
        "empty line (were the line ends converted to CR LF twice?)";
    if (doubleCrCount > 1) message += "; " + std::to_string(doubleCrCount) + " in all";
    warning(doubleCr, FindingKind::kDoubleCarriageReturn, message);
  }
  // A 26 as the very last byte is the old end-of-file mark and harmless.
  const std::size_t behind = scan_.size() - end;
  if (behind > 1) {
    error(end, FindingKind::kEofMarkInside,
          "byte 26 (end-of-file mark) before the end of the file: segcheck reads nothing "
          "behind it (" +
              plural(behind - 1, "byte", "bytes") + " ignored)");
  }
}

// Refused with 201: line 1 runs past the 32,050 bytes of the text and its
// ".". Told at the first byte that does not fit.
void Validator::textTooLong(std::size_t firstLf, const std::string& refused) {
  if (firstLf != kNone) {
    error(firstLf, FindingKind::kTextLineEndsWithLineFeed,
          "the text line ends with LF alone, so segcheck reads the following lines as text and "
          "finds no closing '.' within 32,050 bytes" +
              refused);
    return;
  }
  const std::size_t lineEnd = scan_.lineOneEnd();
  if (lineEnd == 0 || scan_.at(lineEnd - 1) != kFullStop) {
    error(kMaxTextLength, FindingKind::kTextTooLong,
          "line 1 holds " + plural(lineEnd, "byte", "bytes") +
              " and no closing '.' within the 32,050 bytes segcheck takes for the text and its "
              "'.'" +
              refused);
    return;
  }
  const std::string_view text = scan_.view(0, lineEnd - 1);
  std::string message = "the text holds " + plural(text.size(), "byte", "bytes");
  const std::size_t letters = countLetters(text);
  if (letters != text.size() && isValidUtf8(text)) {
    message += " (" + std::to_string(letters) + " letters of UTF-8)";
  }
  message += ", " + std::to_string(text.size() - kMaxTextLength) +
             " more than the 32,049 bytes segcheck takes" + refused;
  error(kMaxTextLength, FindingKind::kTextTooLong, message);
}

void Validator::textLineFindings(int refusalCode) {
  const std::size_t lineEnd = scan_.lineOneEnd();
  const std::size_t firstLf = scan_.find(kLineFeed, 0, lineEnd);
  const std::string refused = "; segcheck stops with run-time error " + std::to_string(refusalCode);
  if (refusalCode == kTextTooLong) {
    textTooLong(firstLf, refused);
    return;
  }
  if (refusalCode == kMalformedTextLine) {
    if (firstLf != kNone) {
      error(firstLf, FindingKind::kTextLineEndsWithLineFeed,
            "the text line ends with LF alone, so segcheck reads the following lines as text and "
            "finds no closing '.' at the end of a 255-byte chunk" +
                refused);
      return;
    }
    if (lineEnd == 0) {
      error(0, FindingKind::kEmptyTextLine,
            "line 1 is empty: it must hold the text and a closing '.' before its CR LF" + refused);
      return;
    }
    const std::size_t lastStop = scan_.view(0, lineEnd).rfind(static_cast<char>(kFullStop));
    if (lastStop != std::string_view::npos) {
      error(lastStop + 1, FindingKind::kBytesAfterStop,
            plural(lineEnd - lastStop - 1, "byte", "bytes") +
                " after the closing '.' of the text: the '.' must stand directly "
                "before the CR LF of line 1" +
                refused);
      return;
    }
    error(lineEnd, FindingKind::kNoClosingStop,
          "line 1 does not end with '.': the text must be closed by '.' directly "
          "before its CR LF" +
              refused);
    return;
  }
  if (refusalCode != 0) return;

  // Loaded: the text is the file's first n bytes and its "." the next one.
  const std::size_t stop = static_cast<std::size_t>(instance_.n);
  if (firstLf != kNone && firstLf < stop) {
    error(firstLf, FindingKind::kTextLineEndsWithLineFeed,
          "the text line ends with LF alone, so segcheck reads on through the following "
          "lines and takes " +
              plural(stop, "byte", "bytes") + ", up to the '.' at " + where(stop) +
              ", as the text");
    return;
  }
  if (stop + 1 < lineEnd) {
    error(stop, FindingKind::kEarlyStop,
          "'.' as byte " + std::to_string(stop + 1) +
              " of line 1 (a multiple of 255) ends the text early: segcheck takes the " +
              plural(stop, "byte", "bytes") + " before it as the text and discards the " +
              plural(lineEnd - stop - 1, "byte", "bytes") + " behind it");
    return;
  }
  if (lineEnd == scan_.dataEnd()) {
    error(stop + 1, FindingKind::kNoLineEndAfterText,
          "no CR LF after the text's closing '.': the instance has no dictionary");
  }
}

// Lines wholly inside the blanks skipped between `from` and `to`.
void Validator::emptyLines(std::size_t from, std::size_t to) {
  std::size_t line = lineStart(from) == from ? from : kNone;
  for (std::size_t k = from; k < to; ++k) {
    if (scan_.at(k) != kLineFeed) continue;
    if (line != kNone) {
      const std::size_t lineEnd = k > line && scan_.at(k - 1) == kCarriageReturn ? k - 1 : k;
      if (lineEnd == line) {
        warning(line, FindingKind::kEmptyLine, "empty line (segcheck skips it)");
      } else {
        warning(line, FindingKind::kBlankLine, "line holds only blanks (segcheck skips it)");
      }
    }
    line = k + 1;
  }
  // Before a word the last line holds the word; only at the end of the data
  // is a last line without line end made of blanks alone.
  if (to == scan_.dataEnd() && line != kNone && line < to) {
    warning(line, FindingKind::kBlankLine, "line holds only blanks (segcheck skips it)");
  }
}

void Validator::findWord(std::string_view word, bool& inText, bool& anywhere) {
  inText = anywhere = false;
  const int n = instance_.n;
  if (n < 1) return;
  const int length = static_cast<int>(word.size());
  // The search reads the word where markOccurrences places it.
  std::memcpy(instance_.store.bytes.data() + kWordPosition, word.data(), word.size());
  const PositionTable table = instance_.positionTable();
  const OccurrenceRange range = findOccurrenceRange(instance_.store, instance_.n, table, length);
  if (range.empty()) return;
  anywhere = true;
  for (int32_t k = range.lo + 1; k < range.hi && !inText; ++k) {
    inText = table[k] + length - 1 <= n;
  }
}

void Validator::wordFindings(const ScannedWord& word, std::string_view text) {
  const std::size_t blanksFrom = std::max(lineStart(word.start), word.gapStart);
  if (blanksFrom < word.start) {
    warning(blanksFrom, FindingKind::kBlanksBeforeWord, [&] {
      return plural(word.start - blanksFrom, "blank", "blanks") + " before the word " +
             shown(text) +
             (word.start - blanksFrom == 1 ? " (segcheck skips it)" : " (segcheck skips them)");
    });
  }
  if (word.length > static_cast<std::size_t>(kMaxWordLength)) {
    warning(word.start, FindingKind::kLongWord, [&] { return describeLongWord(text); });
  }
  if (word.cut > 0) {
    warning(
        word.start + word.length, FindingKind::kCutWordLine,
        "word line holds " + std::to_string(word.length + word.cut) +
            " bytes from the word's first byte: segcheck keeps the first 255 and discards the " +
            plural(word.cut, "byte", "bytes") + " behind them");
  }
  std::size_t trailing = 0;
  while (trailing < text.size() && isBlank(static_cast<uint8_t>(text[text.size() - 1 - trailing])))
    ++trailing;
  if (trailing > 0) {
    warning(word.start + word.length - trailing, FindingKind::kTrailingBlanks, [&] {
      return plural(trailing, "trailing blank becomes", "trailing blanks become") +
             " part of the word " + shown(text) + " (" + plural(text.size(), "byte", "bytes") + ")";
    });
  }
  const std::size_t line = wordLines_.lineOf(word.start);
  const auto [first, isNew] = firstLine_.emplace(text, line);
  if (!isNew) {
    warning(word.start, FindingKind::kRepeatedWord, [&] {
      return "repeated word " + shown(text) + " (first on line " + std::to_string(first->second) +
             ")";
    });
    return;
  }
  if (word.length > static_cast<std::size_t>(kMaxWordLength)) return;
  bool inText = false, anywhere = false;
  findWord(text, inText, anywhere);
  if (inText) {
    ++report_.distinctUsableWords;
  } else if (anywhere) {
    warning(word.start, FindingKind::kWordOnlyPastText,
            "word " + shown(text) +
                " occurs only where it runs past the end of the text onto its "
                "closing '.', so it can never be used");
  } else {
    note(word.start, FindingKind::kWordNowhere,
         [&] { return "word " + shown(text) + " occurs nowhere in the text"; });
  }
}

bool Validator::dictionaryFindings(const std::vector<std::string>& checkerWords) {
  std::size_t tailGap = 0;
  const std::size_t lineTwo = scan_.skipLine(static_cast<std::size_t>(instance_.n) + 1);
  const std::vector<ScannedWord> words = scan_.dictionary(lineTwo, tailGap);
  if (words.size() != checkerWords.size()) return false;
  firstLine_.reserve(words.size());
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::string_view text = scan_.view(words[k].start, words[k].start + words[k].length);
    if (text != checkerWords[k]) return false;
  }
  for (std::size_t k = 0; k < words.size(); ++k) {
    emptyLines(words[k].gapStart, words[k].start);
    wordFindings(words[k], checkerWords[k]);
  }
  emptyLines(tailGap, scan_.dataEnd());
  return true;
}

void Validator::textFindings() {
  const int n = instance_.n;
  // covered[p] > 0: some marked word that lies wholly inside the text covers p.
  std::vector<int> starts(static_cast<std::size_t>(n) + 2, 0);
  for (int p = 1; p <= n; ++p) {
    for (int length = 1; length <= kMaxWordLength && p + length - 1 <= n; ++length) {
      if ((instance_.masks[p] >> (length - 1)) & 1u) {
        ++starts[p];
        --starts[p + length];
      }
    }
  }
  std::vector<bool> covered(static_cast<std::size_t>(n) + 1, false);
  for (int p = 1, depth = 0; p <= n; ++p) {
    depth += starts[p];
    covered[p] = depth > 0;
  }
  for (int p = 1; p <= n; ++p) {
    if (covered[p]) continue;
    int q = p;
    while (q < n && !covered[q + 1]) ++q;
    const std::string_view bytes = scan_.view(p - 1, q);
    warning(p - 1, FindingKind::kUncoveredText,
            (p == q ? "text byte " + std::to_string(p) + " " + shown(bytes) + " is"
                    : "text bytes " + std::to_string(p) + " to " + std::to_string(q) + " " +
                          shown(bytes, 20) + " are") +
                " covered by no dictionary word");
    p = q;
  }
  segmentationFindings();
}

void Validator::segmentationFindings() {
  const int n = instance_.n;
  const std::string_view text = scan_.view(0, static_cast<std::size_t>(n));
  report_.textLetters = static_cast<int>(countLetters(text));
  report_.textIsUtf8 = isValidUtf8(text);
  if (!report_.textIsUtf8) {
    // The text holds an invalid byte, so the walk stops inside it.
    std::size_t at = 0;
    while (decodeUtf8(text, at).valid) at += decodeUtf8(text, at).length;
    note(at, FindingKind::kTextNotUtf8,
         "the text is not valid UTF-8 (the first byte that is no part of a UTF-8 letter is text "
         "byte " +
             std::to_string(at + 1) +
             "): legal, segcheck compares bytes, but letters are counted as bytes there");
  }
  if (report_.leastCount != kUnreachable) {
    const int unspellable = findUnspellableByte(instance_.store, instance_.n);
    if (unspellable != 0) {
      error(static_cast<std::size_t>(unspellable) - 1, FindingKind::kUnspellableText,
            "text byte " + std::to_string(unspellable) + " is " +
                shown(scan_.view(unspellable - 1, unspellable)) +
                ", which no answer word can hold (the answer format separates words by spaces "
                "and ends at '.'): segcheck accepts no answer");
    }
    if (report_.expectNoSolution) {
      error(0, FindingKind::kUnexpectedSegmentation,
            "the text has a segmentation (least word count " + std::to_string(report_.leastCount) +
                "), but --expect-no-solution says it has none: segcheck accepts a least "
                "segmentation, not '0'");
    }
    return;
  }
  int spelled = 0;
  for (int p = 1; p <= n + 1; ++p) {
    if (instance_.counts[p] != kUnreachable) spelled = p - 1;
  }
  report_.longestSpelled = spelled;
  if (report_.expectNoSolution) return;
  warning(spelled, FindingKind::kNoSegmentation,
          "the text has no segmentation: the longest beginning that dictionary words "
          "spell has " +
              plural(spelled, "byte", "bytes"));
}

}  // namespace

ToolError validateInstance(std::string_view path, ValidationReport& report,
                           const ValidationOptions& options) {
  const LoadedInstancePtr instance = newLoadedInstance();
  if (!instance) return {kOutOfMemory, "cannot obtain memory for the instance's tables"};
  // The file is read once, so that a pipe or a FIFO can be validated; the
  // checker's loading then reads the same bytes from memory.
  std::string bytes;
  if (ToolError error = readWholeFile(std::string(path), "instance file", bytes, true)) {
    return error;
  }
  const int memory = memfd_create("segvalidate-instance", MFD_CLOEXEC);
  if (memory < 0) {
    return {kGeneralFailure,
            "cannot make a memory file for the instance: " + describeSystemError(errno)};
  }
  if (const OsStatus status = writeAll(memory, bytes); !status.ok()) {
    closeHandle(memory);
    return {status.code,
            "cannot hold the instance in memory: " + describeSystemError(status.systemError)};
  }
  std::vector<std::string> words;
  const ToolError load = loadInstance("/dev/fd/" + std::to_string(memory), *instance,
                                      [&](std::string_view word) { words.emplace_back(word); });
  closeHandle(memory);
  const bool contentRefused = load.code == kMalformedTextLine || load.code == kTextTooLong;
  if (load && !contentRefused) return load;

  report = ValidationReport{};
  report.refusalCode = load.code;
  report.expectNoSolution = options.expectNoSolution;
  Validator validator(bytes, *instance, report, options.keepAll);
  validator.fileFindings();
  validator.textLineFindings(load.code);
  if (!contentRefused) {
    report.textLength = instance->n;
    report.dictionaryLines = instance->dictionaryWords;
    countMinimalWords(instance->n, instance->occurrenceMasks(), instance->minWordCounts());
    report.leastCount = instance->counts[instance->n + 1];
    if (!validator.dictionaryFindings(words)) {
      return {kGeneralFailure,
              "internal error: the byte scan and segcheck's loading disagree "
              "about the dictionary words"};
    }
    validator.textFindings();
    if (instance->n == 0) {
      report.findings.push_back({0, Severity::kWarning, FindingKind::kEmptyText,
                                 "the text is empty: line 1 holds only its closing '.'"});
    }
  }
  if (path.ends_with(".ans") || path.ends_with(".out")) {
    report.findings.push_back(
        {0, Severity::kWarning, FindingKind::kAnswerLikeName,
         "the file's name ends in '" + std::string(path.substr(path.size() - 4)) +
             "', as an answer file's does: segvalidate checks instance files (the text line, "
             "then the dictionary)"});
  }
  std::stable_sort(report.findings.begin(), report.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
  LineCounter lines(bytes);
  for (Finding& finding : report.findings) {
    finding.line = lines.lineOf(finding.offset);
    finding.column = finding.offset - lineStartOf(bytes, finding.offset) + 1;
  }
  return {};
}

std::string_view describeKind(FindingKind kind) {
  switch (kind) {
    case FindingKind::kByteOrderMark:
      return "UTF-8 byte-order mark at the start of the file";
    case FindingKind::kLoneLineFeed:
      return "line ends with LF alone";
    case FindingKind::kLoneCarriageReturn:
      return "CR not followed by LF";
    case FindingKind::kEofMarkInside:
      return "byte 26 before the end of the file";
    case FindingKind::kTextTooLong:
      return "text longer than 32,049 bytes";
    case FindingKind::kTextLineEndsWithLineFeed:
      return "text line ends with LF alone";
    case FindingKind::kEmptyTextLine:
      return "line 1 is empty";
    case FindingKind::kBytesAfterStop:
      return "bytes after the text's closing '.'";
    case FindingKind::kNoClosingStop:
      return "line 1 does not end with '.'";
    case FindingKind::kEarlyStop:
      return "'.' at byte 255, 510, ... ends the text early";
    case FindingKind::kNoLineEndAfterText:
      return "no CR LF after the text";
    case FindingKind::kUnspellableText:
      return "text holds a byte no answer can spell";
    case FindingKind::kUnexpectedSegmentation:
      return "the text has a segmentation, none was expected";
    case FindingKind::kDoubleCarriageReturn:
      return "CR CR LF";
    case FindingKind::kBlanksBeforeWord:
      return "blanks before a word";
    case FindingKind::kLongWord:
      return "word longer than 16 bytes";
    case FindingKind::kCutWordLine:
      return "word line longer than 255 bytes";
    case FindingKind::kTrailingBlanks:
      return "trailing blanks in a word";
    case FindingKind::kEmptyLine:
      return "empty line";
    case FindingKind::kBlankLine:
      return "line of blanks only";
    case FindingKind::kRepeatedWord:
      return "repeated word";
    case FindingKind::kWordOnlyPastText:
      return "word occurs only past the end of the text";
    case FindingKind::kUncoveredText:
      return "text bytes covered by no dictionary word";
    case FindingKind::kNoSegmentation:
      return "the text has no segmentation";
    case FindingKind::kEmptyText:
      return "the text is empty";
    case FindingKind::kAnswerLikeName:
      return "the file is named as an answer is";
    case FindingKind::kWordNowhere:
      return "word occurs nowhere in the text";
    case FindingKind::kTextNotUtf8:
      return "the text is not valid UTF-8";
  }
  return "finding";
}

namespace {

// The severity a finding is printed and counted with.
Severity effective(const Finding& finding, bool warningsAreErrors) {
  return finding.severity == Severity::kWarning && warningsAreErrors ? Severity::kError
                                                                     : finding.severity;
}

const char* severityWord(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      return "note";
  }
  return "finding";
}

const char* severityWords(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "errors";
    case Severity::kWarning:
      return "warnings";
    case Severity::kNote:
      return "notes";
  }
  return "findings";
}

bool noSegmentationToTell(const ValidationReport& report) {
  return report.refusalCode == 0 && report.leastCount == kUnreachable && !report.expectNoSolution;
}

// The findings by kind, errors first: up to kShownPerKind of each, and a
// line for the rest.
std::string summarisedFindings(std::string_view name, const ValidationReport& report,
                               bool warningsAreErrors) {
  std::string out;
  for (const Severity severity : {Severity::kError, Severity::kWarning, Severity::kNote}) {
    std::vector<FindingKind> kinds;  // in the order of their first finding
    for (const Finding& finding : report.findings) {
      if (effective(finding, warningsAreErrors) != severity) continue;
      if (std::find(kinds.begin(), kinds.end(), finding.kind) == kinds.end()) {
        kinds.push_back(finding.kind);
      }
    }
    for (const FindingKind kind : kinds) {
      std::size_t count = 0;
      for (const Finding& finding : report.findings) {
        if (finding.kind != kind || effective(finding, warningsAreErrors) != severity) continue;
        if (++count <= kShownPerKind) out += formatFinding(name, finding, warningsAreErrors);
      }
      count += report.notKept[static_cast<std::size_t>(kind)];
      if (count <= kShownPerKind) continue;
      out += std::string(name) + ": and " + std::to_string(count - kShownPerKind) + " more of " +
             std::to_string(count) + " " + severityWords(severity) + ": " +
             std::string(describeKind(kind)) + " (--all lists every finding)\n";
    }
  }
  return out;
}

}  // namespace

FindingCounts countFindings(const ValidationReport& report, bool warningsAreErrors) {
  FindingCounts counts;
  std::array<bool, kFindingKinds> seen{};
  for (const Finding& finding : report.findings) {
    // The findings of a kind not kept are counted with its first one.
    std::size_t add = 1;
    const auto kind = static_cast<std::size_t>(finding.kind);
    if (!seen[kind]) add += report.notKept[kind];
    seen[kind] = true;
    switch (effective(finding, warningsAreErrors)) {
      case Severity::kError:
        counts.errors += add;
        break;
      case Severity::kWarning:
        counts.warnings += add;
        break;
      case Severity::kNote:
        counts.notes += add;
        break;
    }
  }
  return counts;
}

bool hasErrors(const ValidationReport& report, bool warningsAreErrors) {
  return countFindings(report, warningsAreErrors).errors > 0;
}

std::string formatFinding(std::string_view name, const Finding& finding, bool warningsAreErrors) {
  return std::string(name) + ":" + std::to_string(finding.line) + ":" +
         std::to_string(finding.column) + ": " +
         severityWord(effective(finding, warningsAreErrors)) + ": " + finding.message + "\n";
}

std::string formatSummaryLine(std::string_view name, const ValidationReport& report,
                              bool warningsAreErrors) {
  std::string out = std::string(name) + ": ";
  if (report.refusalCode != 0) {
    out +=
        "segcheck refuses the instance (run-time error " + std::to_string(report.refusalCode) + ")";
  } else {
    out += "text " + plural(static_cast<std::size_t>(report.textLength), "byte", "bytes");
    if (!report.textIsUtf8) {
      out += " (not UTF-8)";
    } else if (report.textLetters != report.textLength) {
      out += " (" + std::to_string(report.textLetters) + " letters)";
    }
    out += ", " +
           plural(static_cast<std::size_t>(report.dictionaryLines), "dictionary line",
                  "dictionary lines") +
           ", " +
           plural(static_cast<std::size_t>(report.distinctUsableWords), "distinct usable word",
                  "distinct usable words") +
           ", ";
    if (report.leastCount != kUnreachable) {
      out += "least word count " + std::to_string(report.leastCount);
    } else {
      out += report.expectNoSolution ? "no segmentation, as expected"
                                     : "no segmentation (the accepted answer is '0')";
    }
  }
  const FindingCounts counts = countFindings(report, warningsAreErrors);
  out += "; " + plural(counts.errors, "error", "errors") + ", " +
         plural(counts.warnings, "warning", "warnings");
  if (counts.notes > 0) out += ", " + plural(counts.notes, "note", "notes");
  return out + "\n";
}

std::string formatReport(std::string_view name, const ValidationReport& report,
                         const ReportStyle& style) {
  if (style.detail == ReportDetail::kQuiet) {
    return formatSummaryLine(name, report, style.warningsAreErrors);
  }
  std::string out;
  if (noSegmentationToTell(report)) {
    out += std::string(name) +
           ": NO SEGMENTATION: dictionary words cannot spell the text, so the only answer "
           "segcheck accepts is '0' (the longest beginning they spell has " +
           plural(static_cast<std::size_t>(report.longestSpelled), "byte", "bytes") +
           "); say --expect-no-solution if that is meant\n";
  }
  if (style.detail == ReportDetail::kAll) {
    for (const Finding& finding : report.findings) {
      out += formatFinding(name, finding, style.warningsAreErrors);
    }
  } else {
    out += summarisedFindings(name, report, style.warningsAreErrors);
  }
  return out + formatSummaryLine(name, report, style.warningsAreErrors);
}

std::string formatTotalLine(std::size_t files, std::size_t withErrors, std::size_t unreadable,
                            const FindingCounts& total) {
  std::string out = "segvalidate: " + plural(files, "file", "files") + ", " +
                    std::to_string(withErrors) + " with errors";
  if (unreadable > 0) out += ", " + std::to_string(unreadable) + " not read";
  return out + "; " + plural(total.errors, "error", "errors") + ", " +
         plural(total.warnings, "warning", "warnings") + ", " +
         plural(total.notes, "note", "notes") + " in all\n";
}

std::string formatReport(std::string_view name, const ValidationReport& report,
                         bool warningsAreErrors) {
  return formatReport(name, report, ReportStyle{ReportDetail::kAll, warningsAreErrors});
}

}  // namespace segcheck
