// segvalidate's work: an instance file checked byte by byte for what the
// checker would misread or refuse (errors), for what it accepts but a setter
// probably did not mean (warnings), and for facts worth knowing (notes).
// validateInstance gives the findings as values; the format functions below
// are segvalidate's way of printing them, and another front end may have its
// own.
//
// The file is read once, front to back, by the checker's TextReader (a pipe
// or a FIFO as well as a regular file), whose every fetched block the byte
// scan sees; nothing of it is held but line 1's first 32,306 bytes and the
// words of one block: the text is loaded by the checker's loadText and
// indexed by its buildPositionIndex; each dictionary word, as the checker's
// readDictionaryWord delivers it, is paired with the place the byte scan
// found it at (a word the two disagree on is an internal error), and
// searched and marked as markOccurrences does it. Memory does not grow with the file: per kind of
// finding only the first few are kept (all with keepAll); repeats of words
// that occur in the text are told exactly, by where they occur; repeats of
// other words of at most 16 bytes are told among the first
// kRememberedOtherWords distinct ones (the report says when more came);
// words longer than 16 bytes are never found, and their repeats are not
// looked for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/constants.h"
#include "textio/failure.h"

namespace segcheck {

// Errors: segcheck misreads or refuses the instance. Warnings: legal but
// probably unintended. Notes: facts worth knowing that are usually meant (a
// real dictionary holds many words that occur nowhere in a given text);
// --werror does not count them.
enum class Severity { kError, kWarning, kNote };

// What a finding is about: the group it is counted in.
enum class FindingKind {
  // Errors.
  kByteOrderMark,
  kLoneLineFeed,
  kLoneCarriageReturn,
  kEofMarkInside,
  kTextTooLong,
  kTextLineEndsWithLineFeed,
  kEmptyTextLine,
  kBytesAfterStop,
  kNoClosingStop,
  kEarlyStop,
  kNoLineEndAfterText,
  kUnspellableText,
  kUnexpectedSegmentation,
  // Warnings.
  kDoubleCarriageReturn,
  kBlanksBeforeWord,
  kLongWord,
  kCutWordLine,
  kTrailingBlanks,
  kEmptyLine,
  kBlankLine,
  kRepeatedWord,
  kWordOnlyPastText,
  kUncoveredText,
  kNoSegmentation,
  kEmptyText,
  kAnswerLikeName,
  // Notes.
  kWordNowhere,
  kTextNotUtf8,
};

// The kind in a few words, for the line that counts a group: "word occurs
// nowhere in the text".
std::string_view describeKind(FindingKind kind);

struct Finding {
  std::size_t offset = 0;  // byte offset in the file, 0 first
  Severity severity = Severity::kError;
  FindingKind kind = FindingKind::kNoClosingStop;
  std::string message;  // bytes shown by displayBytes
  // Where the offset lies: lines counted at LF, columns in bytes, both from 1.
  std::size_t line = 1;
  std::size_t column = 1;
};

struct ValidationOptions {
  // The text is meant to have no segmentation (the accepted answer is "0"):
  // its having none is no finding, its having one is an error.
  bool expectNoSolution = false;
  // Every finding is kept in the report; otherwise only the first
  // kShownPerKind of each kind, the others only counted (`notKept`), so
  // that the report's size does not grow with the file.
  bool keepAll = true;
};

inline constexpr std::size_t kFindingKinds =
    static_cast<std::size_t>(FindingKind::kTextNotUtf8) + 1;

struct ValidationReport {
  // Sorted by offset; findings at the same offset in the order they were made.
  std::vector<Finding> findings;
  // By kind: the findings beyond those kept (see ValidationOptions::keepAll).
  std::array<std::size_t, kFindingKinds> notKept{};
  // 0 when the checker loads the instance, else its run-time error code.
  int refusalCode = 0;
  int textLength = 0;      // bytes
  int textLetters = 0;     // UTF-8 characters, an invalid byte counted as one
  bool textIsUtf8 = true;  // the text is valid UTF-8
  long dictionaryLines = 0;
  long distinctUsableWords = 0;
  uint16_t leastCount = kUnreachable;
  // Without a segmentation: the bytes of the longest beginning of the text
  // that dictionary words spell.
  int longestSpelled = 0;
  bool expectNoSolution = false;  // as validated
  // Words of at most 16 bytes that occur nowhere in the text, met after
  // kRememberedOtherWords distinct ones: not remembered, so a repeat of one
  // of them is not told (it is counted as occurring nowhere once more).
  std::size_t wordsNotRemembered = 0;
};

inline constexpr std::size_t kRememberedOtherWords = 196608;

// Validates the instance file at `path`. A file that cannot be read is a
// Failure (with the file layer's code); every finding about the content is
// in `report`.
Failure validateInstance(std::string_view path, ValidationReport& report,
                         const ValidationOptions& options = {});

// The same for the open handle (left open), the instance's name being
// `name` in the report and in a failure ("cannot read (<name>): ...").
Failure validateInstanceOnHandle(int handle, std::string_view name, ValidationReport& report,
                                 const ValidationOptions& options = {});

// Errors, warnings and notes as a report counts them; with
// `warningsAreErrors` the warnings are among the errors.
struct FindingCounts {
  std::size_t errors = 0;
  std::size_t warnings = 0;
  std::size_t notes = 0;
};
FindingCounts countFindings(const ValidationReport& report, bool warningsAreErrors);

// Whether the report holds an error, counting warnings when asked to.
bool hasErrors(const ValidationReport& report, bool warningsAreErrors);

// How much of a report segvalidate prints.
enum class ReportDetail {
  kSummarised,  // per kind: the first kShownPerKind findings and how many more
  kAll,         // every finding, in file order
  kQuiet,       // the summary line alone
};
inline constexpr std::size_t kShownPerKind = 3;

struct ReportStyle {
  ReportDetail detail = ReportDetail::kSummarised;
  bool warningsAreErrors = false;
};

// One finding as "NAME:LINE:COLUMN: error|warning|note: message".
std::string formatFinding(std::string_view name, const Finding& finding, bool warningsAreErrors);

// The one summary line of a file: "NAME: text N bytes, ...; E errors, W
// warnings" (and ", N notes" when there are any), or the checker's refusal.
std::string formatSummaryLine(std::string_view name, const ValidationReport& report,
                              bool warningsAreErrors);

// The report as segvalidate prints it, each line ended by LF. Unless quiet:
// first, when the text has no segmentation and that was not expected, a line
// that says so (the accepted answer is then "0"); then the findings, by
// kind (errors first, then warnings, then notes; kinds in the order of
// their first finding) or all in file order; last the summary line.
std::string formatReport(std::string_view name, const ValidationReport& report,
                         const ReportStyle& style);

// The line that ends a call on several files: "segvalidate: N files, E with
// errors[, U not read]; E errors, W warnings, N notes in all".
std::string formatTotalLine(std::size_t files, std::size_t withErrors, std::size_t unreadable,
                            const FindingCounts& total);

// Every finding in file order and the summary line (ReportDetail::kAll).
std::string formatReport(std::string_view name, const ValidationReport& report,
                         bool warningsAreErrors);

}  // namespace segcheck
