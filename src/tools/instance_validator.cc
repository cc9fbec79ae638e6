#include "tools/instance_validator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "analysis/instance_reading.h"
#include "analysis/min_word_count.h"
#include "analysis/occurrence_marking.h"
#include "analysis/position_index.h"
#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/os_file.h"
#include "textio/text_bytes.h"
#include "textio/text_reader.h"
#include "tools/analysed_instance.h"
#include "tools/least_segmentation.h"
#include "tools/text_cleaning.h"

namespace segcheck {
namespace {

constexpr uint8_t kFullStop = '.';
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A sort of the positions that ran out of stack, told as the checker's
// analysis tells it.
Failure sortOutOfStack() {
  return {kStackExhausted, "the sort of the text positions ran out of stack"};
}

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

// A key's 16 bytes as a sort key holds them: two big-endian halves.
SortKey keyOf(const uint8_t (&bytes)[16]) {
  uint64_t high, low;
  std::memcpy(&high, bytes, 8);
  std::memcpy(&low, bytes + 8, 8);
  return {__builtin_bswap64(high), __builtin_bswap64(low)};
}

bool keyBelow(const SortKey& a, const SortKey& b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}

// The run of sorted entries whose keys begin with the word (1 to 16 bytes),
// entries lo+1..hi-1: the run findOccurrenceRange finds wherever the search
// sees the keys the sort saw, that is unless the word holds a "." and the
// text reaches into the word area. Two searches on the keys that the sort
// saw, whatever the word area holds.
OccurrenceRange runOfKeys(const TextStore& store, PositionTable table, int16_t n,
                          std::string_view word) {
  uint8_t lowest[16] = {};
  uint8_t highest[16];
  std::memset(highest, 0xFF, sizeof highest);
  std::memcpy(lowest, word.data(), word.size());
  std::memcpy(highest, word.data(), word.size());
  const SortKey from = keyOf(lowest), to = keyOf(highest);
  // The first entry in 1..n+1 whose key is not below `key` (or, with
  // `after`, is above it).
  const auto bound = [&](const SortKey& key, bool after) {
    int first = 1, count = n;
    while (count > 0) {
      const int half = count / 2;
      const SortKey probe = sortKeyAt(store, table[first + half]);
      if (after ? !keyBelow(key, probe) : keyBelow(probe, key)) {
        first += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return first;
  };
  const int begin = bound(from, false);
  return {begin - 1, bound(to, true)};
}

// Where a byte of the file stands: lines counted at LF, columns in bytes,
// both from 1.
struct Place {
  std::size_t offset = 0;
  std::size_t line = 1;
  std::size_t column = 1;
};

// The bytes of line 1 that are kept: enough for loadText to decide (a text
// and its "." within kTextCapacity, or a refusal as soon as one would not
// fit); the rest of a longer line is only counted.
constexpr std::size_t kHeldLineOne = kTextCapacity + kChunkLength + 1;

// Words of at most 16 bytes that occur nowhere in the text (or only where
// their bytes run into the word area) are remembered here to tell repeats:
// open addressing over a fixed number of slots (21 MiB), filled to three
// quarters at most, looked through a small array of marks first. Past that, new such words are
// counted and not remembered.
class OtherWords {
 public:
  static constexpr int kSlotBits = 18;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::size_t kRemembered = kRememberedOtherWords;
  static_assert(kRemembered <= kSlots / 4 * 3);

  OtherWords()
      : slots_(static_cast<Slot*>(std::calloc(kSlots, sizeof(Slot)))),
        marks_(static_cast<uint16_t*>(std::calloc(kSlots, sizeof(uint16_t)))) {
    if (!slots_ || !marks_) {
      std::free(slots_);
      std::free(marks_);
      throw std::bad_alloc();
    }
  }
  ~OtherWords() {
    std::free(slots_);
    std::free(marks_);
  }
  OtherWords(const OtherWords&) = delete;
  OtherWords& operator=(const OtherWords&) = delete;

  // The line the word was first seen on, or 0 when it is new (then it is
  // remembered with `line` while there is room; `remembered` tells).
  std::size_t firstLine(std::string_view word, std::size_t line, bool& remembered) {
    Slot probe{};
    std::memcpy(probe.bytes, word.data(), word.size());
    probe.length = static_cast<uint8_t>(word.size());
    uint64_t low, high;
    std::memcpy(&low, probe.bytes, 8);
    std::memcpy(&high, probe.bytes + 8, 8);
    uint64_t hash = (low * 0x9E3779B97F4A7C15ull) ^ (high * 0xC2B2AE3D27D4EB4Full) ^ probe.length;
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    // A slot's mark: 16 bits of the hash (never 0, the mark of a free slot),
    // so that a search reads the small array of marks and a slot itself
    // only where the marks agree.
    const auto mark = static_cast<uint16_t>((hash & 0xFFFF) | 1);
    for (std::size_t k = hash >> (64 - kSlotBits);; k = (k + 1) & (kSlots - 1)) {
      if (marks_[k] == 0) {
        remembered = used_ < kRemembered && line <= UINT32_MAX;
        if (remembered) {
          probe.line = static_cast<uint32_t>(line);
          slots_[k] = probe;
          marks_[k] = mark;
          ++used_;
        }
        return 0;
      }
      if (marks_[k] != mark) continue;
      const Slot& slot = slots_[k];
      if (slot.length == probe.length && std::memcmp(slot.bytes, probe.bytes, 16) == 0) {
        remembered = true;
        return slot.line;
      }
    }
  }

 private:
  // 21 bytes: a word's first line is remembered when it fits 32 bits.
  struct __attribute__((packed)) Slot {
    uint8_t bytes[16];
    uint32_t line;
    uint8_t length;
  };
  static_assert(sizeof(Slot) == 21);
  Slot* slots_;
  uint16_t* marks_;
  std::size_t used_ = 0;
};

// The first line of each word that occurs in the text's fixed bytes, by
// the word's run (its first sorted entry) and length: a word that occurs
// there is known by where, so repeats of these are told exactly, in fixed
// memory, however many there are.
class TextWords {
 public:
  TextWords()
      : lines_(static_cast<uint64_t*>(std::calloc(
            static_cast<std::size_t>(kTableEntries) * kMaxWordLength, sizeof(uint64_t)))) {
    if (!lines_) throw std::bad_alloc();
  }
  ~TextWords() { std::free(lines_); }
  TextWords(const TextWords&) = delete;
  TextWords& operator=(const TextWords&) = delete;

  uint64_t& at(int32_t entry, int length) {
    return lines_[static_cast<std::size_t>(entry) * kMaxWordLength +
                  static_cast<std::size_t>(length - 1)];
  }

 private:
  uint64_t* lines_;
};

// Counts the UTF-8 letters of a byte string given in pieces, as
// countLetters and isValidUtf8 count the whole; the last `kept` bytes
// given can be left out at the end.
class LetterCount {
 public:
  void add(std::string_view bytes) {
    pending_.append(bytes);
    std::size_t at = 0;
    while (at + 4 <= pending_.size()) take(at);
    pending_.erase(0, at);
  }
  // The letters of all bytes given but the last `dropped` (at most 4).
  void finish(std::size_t dropped) {
    pending_.resize(pending_.size() - std::min(dropped, pending_.size()));
    std::size_t at = 0;
    while (at < pending_.size()) take(at);
    pending_.clear();
  }
  std::size_t letters() const { return letters_; }
  bool valid() const { return valid_; }

 private:
  void take(std::size_t& at) {
    const Utf8Char c = decodeUtf8(pending_, at);
    valid_ = valid_ && c.valid;
    ++letters_;
    at += c.length;
  }
  std::string pending_;
  std::size_t letters_ = 0;
  bool valid_ = true;
};

// The checker's reading rules over the file, byte by byte in one pass:
// line 1 is kept (up to kHeldLineOne bytes) and loaded with loadText; each
// dictionary word is searched and marked as markOccurrences does it, in the
// order of the file, as it is read; what is found is kept per kind (the
// first few, or all) with where it stands.
// The byte scan sees every block the checker's reader fetches; the words
// themselves come from the checker's readDictionaryWord over that reader, and
// each is paired with the place and findings that the scan found for it.
class Validator final : public TextReader::BlockObserver {
 public:
  Validator(AnalysedInstance& instance, ValidationReport& report, bool keepAll)
      : instance_(instance), report_(report), keepAll_(keepAll) {}

  void fetched(std::string_view block) override {
    if (!block.empty()) {
      take(block);
    } else if (phase_ != Phase::kBehindData) {
      endOfData();
    }
  }
  void take(std::string_view block);
  // A dictionary word as readDictionaryWord delivered it: searched and
  // marked, with the findings about it, at the place the scan found it.
  void deliver(std::string_view word);
  // After the last block: the findings of the whole file. A failure that is
  // no finding (the instance's tables, the stack) is the error.
  Failure finish(std::string_view name);

 private:
  // The groups of findings, in the order that decides between findings at
  // one offset.
  enum Group { kFileGroup, kTextLineGroup, kDictionaryGroup, kTextGroup, kLastGroup, kGroups };
  enum class Phase { kLineOne, kLineOneEnded, kGap, kWord, kWordEnded, kRest, kBehindData };

  Place here() const { return {offset_, line_, offset_ - lineStart_ + 1}; }
  // A place on line 1, told from its kept bytes.
  Place onLineOne(std::size_t offset) const;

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
  void add(Group group, const Place& place, Severity severity, FindingKind kind,
           Message&& message) {
    if (!keeps(kind)) return;
    groups_[group].push_back({place.offset, severity, kind, made(std::forward<Message>(message)),
                              place.line, place.column});
  }

  void byte(uint8_t b);
  void lineEnds(uint8_t b);
  void endOfData();
  void endLineOne(bool byCarriageReturn);
  void gapByte(uint8_t b);
  void wordByte(uint8_t b);
  void endWord();
  void wordIdentity(std::string_view text, const Place& start);
  void fileFindings();
  void textLineFindings();
  void textTooLong();
  void textFindings();
  void segmentationFindings();
  std::string_view text() const {
    return std::string_view(lineOne_).substr(0,
                                             static_cast<std::size_t>(instance_.text.textLength));
  }

  AnalysedInstance& instance_;
  ValidationReport& report_;
  bool keepAll_;
  std::array<std::size_t, kFindingKinds> kept_{};
  std::array<std::vector<Finding>, kGroups> groups_;

  Phase phase_ = Phase::kLineOne;
  std::size_t offset_ = 0;  // of the byte being taken
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
  uint8_t previous_ = 0;  // the byte before, when offset_ > 0
  std::size_t dataEnd_ = kNone;
  Place endPlace_;

  // Line ends over the whole data.
  std::string firstBytes_;  // the file's first 3 bytes
  Place firstLoneLf_, firstLoneCr_, firstDoubleCr_;
  std::size_t loneLfs_ = 0, loneCrs_ = 0, doubleCrs_ = 0;
  bool crBefore_ = false;  // the byte before was a CR, not yet judged
  Place crBeforePlace_;
  bool crCrBefore_ = false;  // the two bytes before were CR CR, the first not yet judged
  Place crCrPlace_;

  // Line 1.
  std::string lineOne_;  // its first kHeldLineOne bytes
  std::size_t lineOneEnd_ = 0;
  std::size_t firstLf_ = kNone;
  uint8_t lastOfLineOne_ = 0;
  LetterCount letters_;
  bool loaded_ = false;
  int refusal_ = 0;
  Failure failure_;

  // The dictionary.
  bool gapFresh_ = true;
  std::size_t gapStart_ = 0;
  bool gapLine_ = false;  // a line began inside the gap, at gapLinePlace_
  Place gapLinePlace_;
  Place wordStart_;
  std::string word_;  // its first 255 bytes
  std::size_t cut_ = 0;
  Place cutPlace_;
  Place trailStart_;  // where the blanks that end the kept bytes begin
  bool inTrail_ = false;
  std::size_t blanksFrom_ = kNone;
  Place blanksPlace_;
  bool exactOrder_ = false;
  // The words the scan has ended and the reader has not yet delivered: at
  // most those of one fetched block.
  struct ScannedWord {
    std::string text;
    Place start;
  };
  std::deque<ScannedWord> scanned_;
  std::unique_ptr<TextWords> textWords_;
  std::unique_ptr<OtherWords> otherWords_;
};

Place Validator::onLineOne(std::size_t offset) const {
  const std::string_view before = std::string_view(lineOne_).substr(0, offset);
  const std::size_t lf = before.rfind('\n');
  const auto lines = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  return {offset, lines + 1, offset - (lf == std::string_view::npos ? 0 : lf + 1) + 1};
}

void Validator::take(std::string_view block) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
  const std::size_t size = block.size();
  for (std::size_t k = 0; k < size;) {
    // Inside a word, a run of bytes above 32 changes nothing but the word:
    // taken at once while it fits the word's 255 bytes.
    if (phase_ == Phase::kWord && bytes[k] > 32 && word_.size() < kChunkLength && !crBefore_ &&
        !crCrBefore_ && offset_ >= 3) {
      std::size_t end = k;
      const std::size_t room = kChunkLength - word_.size();
      while (end < size && end - k < room && bytes[end] > 32) ++end;
      word_.append(reinterpret_cast<const char*>(bytes + k), end - k);
      inTrail_ = false;
      offset_ += end - k;
      previous_ = bytes[end - 1];
      k = end;
      continue;
    }
    // Between words, a CR LF that makes a line of its own is an empty line
    // and changes nothing else.
    if (phase_ == Phase::kGap && !gapFresh_ && gapLine_ && gapLinePlace_.offset == offset_ &&
        k + 1 < size && bytes[k] == kCarriageReturn && bytes[k + 1] == kLineFeed && !crBefore_ &&
        !crCrBefore_ && offset_ >= 3) {
      add(kDictionaryGroup, gapLinePlace_, Severity::kWarning, FindingKind::kEmptyLine,
          "empty line (segcheck skips it)");
      offset_ += 2;
      ++line_;
      lineStart_ = offset_;
      gapLinePlace_ = {offset_, line_, 1};
      previous_ = kLineFeed;
      k += 2;
      continue;
    }
    byte(bytes[k]);
    previous_ = bytes[k];
    ++offset_;
    ++k;
  }
}

void Validator::byte(uint8_t b) {
  if (phase_ == Phase::kBehindData) return;
  if (b == kEofMark) {
    endOfData();
    return;
  }
  if (offset_ < 3) firstBytes_ += static_cast<char>(b);
  lineEnds(b);
  switch (phase_) {
    case Phase::kLineOne:
      if (b == kCarriageReturn) {
        lineOneEnd_ = offset_;
        endLineOne(true);
        phase_ = loaded_ ? Phase::kLineOneEnded : Phase::kRest;
        break;
      }
      if (lineOne_.size() < kHeldLineOne) lineOne_ += static_cast<char>(b);
      if (b == kLineFeed && firstLf_ == kNone) firstLf_ = offset_;
      lastOfLineOne_ = b;
      letters_.add(std::string_view(reinterpret_cast<const char*>(&b), 1));
      break;
    case Phase::kLineOneEnded:
    case Phase::kWordEnded:
      phase_ = Phase::kGap;
      gapFresh_ = true;
      if (b == kLineFeed) break;
      gapByte(b);
      break;
    case Phase::kGap:
      gapByte(b);
      break;
    case Phase::kWord:
      wordByte(b);
      break;
    case Phase::kRest:
    case Phase::kBehindData:
      break;
  }
  if (b == kLineFeed) {
    ++line_;
    lineStart_ = offset_ + 1;
  }
}

// CR LF, lone LFs, lone CRs and CR CR LF, judged as each byte comes (a CR
// by the two bytes behind it).
void Validator::lineEnds(uint8_t b) {
  if (crCrBefore_) {
    crCrBefore_ = false;
    if (b == kLineFeed) {
      if (doubleCrs_++ == 0) firstDoubleCr_ = crCrPlace_;
    } else if (loneCrs_++ == 0) {
      firstLoneCr_ = crCrPlace_;
    }
  }
  if (crBefore_) {
    crBefore_ = false;
    if (b == kCarriageReturn) {
      crCrBefore_ = true;
      crCrPlace_ = crBeforePlace_;
    } else if (b != kLineFeed && loneCrs_++ == 0) {
      firstLoneCr_ = crBeforePlace_;
    }
  }
  if (b == kLineFeed && (offset_ == 0 || previous_ != kCarriageReturn)) {
    if (loneLfs_++ == 0) firstLoneLf_ = here();
  }
  if (b == kCarriageReturn) {
    crBefore_ = true;
    crBeforePlace_ = here();
  }
}

void Validator::endOfData() {
  dataEnd_ = offset_;
  endPlace_ = here();
  // A CR still to be judged has no LF behind it.
  if (crCrBefore_ && loneCrs_++ == 0) firstLoneCr_ = crCrPlace_;
  if (crBefore_ && loneCrs_++ == 0) firstLoneCr_ = crBeforePlace_;
  crCrBefore_ = crBefore_ = false;
  switch (phase_) {
    case Phase::kLineOne:
      lineOneEnd_ = offset_;
      endLineOne(false);
      break;
    case Phase::kGap:
      // Only at the end of the data is a last line without line end made of
      // blanks alone.
      if (!gapFresh_ && gapLine_ && gapLinePlace_.offset < offset_) {
        add(kDictionaryGroup, gapLinePlace_, Severity::kWarning, FindingKind::kBlankLine,
            "line holds only blanks (segcheck skips it)");
      }
      break;
    case Phase::kWord:
      endWord();
      break;
    default:
      break;
  }
  phase_ = Phase::kBehindData;
}

void Validator::endLineOne(bool byCarriageReturn) {
  // The kept bytes are enough for loadText: it refuses a text as soon as
  // one more chunk would not fit.
  std::string held = lineOne_;
  if (byCarriageReturn) held += '\r';
  const int memory = memfd_create("segvalidate-line-one", MFD_CLOEXEC);
  if (memory < 0) {
    failure_ = {kGeneralFailure,
                "cannot make a memory file for the text line: " + describeSystemError(errno)};
    return;
  }
  if (const OsStatus status = writeAll(memory, held); !status.ok()) {
    closeHandle(memory);
    failure_ = {status.code,
                "cannot hold the text line in memory: " + describeSystemError(status.systemError)};
    return;
  }
  ::lseek(memory, 0, SEEK_SET);
  TextLoad load;
  {
    TextReader reader(memory);
    reader.openForReading("");
    if (reader.errorCode() == 0) load = loadText(reader, instance_.text.store);
    if (reader.errorCode() != 0) {
      failure_ = {reader.errorCode(), fileFailureMessage(reader, "read the text line")};
    }
    reader.close();
  }
  closeHandle(memory);
  if (failure_) return;
  if (load.status != LoadStatus::kLoaded) {
    refusal_ = describeRefusal(load.status).code;
    return;
  }
  instance_.text.textLength = load.textLength;
  const StackGuard guard;
  if (!buildPositionIndex(instance_.text.store, instance_.text.textLength, instance_.text.table,
                          instance_.text.partitionOrder, guard)) {
    failure_ = sortOutOfStack();
    return;
  }
  textWords_ = std::make_unique<TextWords>();
  otherWords_ = std::make_unique<OtherWords>();
  loaded_ = true;
}

// Blanks between words: the lines wholly inside them are empty lines or
// lines of blanks; the word's first byte ends the gap.
void Validator::gapByte(uint8_t b) {
  if (gapFresh_) {
    gapFresh_ = false;
    gapStart_ = offset_;
    gapLine_ = lineStart_ == offset_;
    gapLinePlace_ = here();
  }
  if (b == kLineFeed) {
    if (gapLine_) {
      const std::size_t lineEnd =
          offset_ > gapLinePlace_.offset && previous_ == kCarriageReturn ? offset_ - 1 : offset_;
      if (lineEnd == gapLinePlace_.offset) {
        add(kDictionaryGroup, gapLinePlace_, Severity::kWarning, FindingKind::kEmptyLine,
            "empty line (segcheck skips it)");
      } else {
        add(kDictionaryGroup, gapLinePlace_, Severity::kWarning, FindingKind::kBlankLine,
            "line holds only blanks (segcheck skips it)");
      }
    }
    gapLine_ = true;
    gapLinePlace_ = {offset_ + 1, line_ + 1, 1};
    return;
  }
  if (isBlank(b)) return;
  // A word begins: the blanks on its own line before it are told with it.
  const std::size_t from = std::max(lineStart_, gapStart_);
  blanksFrom_ = from < offset_ ? from : kNone;
  blanksPlace_ = {from, line_, from - lineStart_ + 1};
  wordStart_ = here();
  word_.clear();
  cut_ = 0;
  inTrail_ = false;
  phase_ = Phase::kWord;
  wordByte(b);
}

void Validator::wordByte(uint8_t b) {
  if (b == kCarriageReturn) {
    endWord();
    phase_ = Phase::kWordEnded;
    return;
  }
  if (word_.size() == kChunkLength) {
    if (cut_++ == 0) cutPlace_ = here();
    return;
  }
  word_ += static_cast<char>(b);
  if (!isBlank(b)) {
    inTrail_ = false;
  } else if (!inTrail_) {
    inTrail_ = true;
    trailStart_ = here();
  }
}

void Validator::endWord() {
  ++instance_.dictionaryWords;
  const std::string_view text = word_;
  if (blanksFrom_ != kNone) {
    const std::size_t blanks = wordStart_.offset - blanksFrom_;
    add(kDictionaryGroup, blanksPlace_, Severity::kWarning, FindingKind::kBlanksBeforeWord, [&] {
      return plural(blanks, "blank", "blanks") + " before the word " + shown(text) +
             (blanks == 1 ? " (segcheck skips it)" : " (segcheck skips them)");
    });
  }
  if (text.size() > static_cast<std::size_t>(kMaxWordLength)) {
    add(kDictionaryGroup, wordStart_, Severity::kWarning, FindingKind::kLongWord,
        [&] { return describeLongWord(text); });
  }
  if (cut_ > 0) {
    add(kDictionaryGroup, cutPlace_, Severity::kWarning, FindingKind::kCutWordLine, [&] {
      return "word line holds " + std::to_string(text.size() + cut_) +
             " bytes from the word's first byte: segcheck keeps the first 255 and discards the " +
             plural(cut_, "byte", "bytes") + " behind them";
    });
  }
  if (inTrail_) {
    const std::size_t trailing = wordStart_.offset + text.size() - trailStart_.offset;
    add(kDictionaryGroup, trailStart_, Severity::kWarning, FindingKind::kTrailingBlanks, [&] {
      return plural(trailing, "trailing blank becomes", "trailing blanks become") +
             " part of the word " + shown(text) + " (" + plural(text.size(), "byte", "bytes") + ")";
    });
  }
  scanned_.push_back({std::string(text), wordStart_});
}

void Validator::deliver(std::string_view word) {
  if (failure_) return;
  if (scanned_.empty() || scanned_.front().text != word) {
    failure_ = {kGeneralFailure,
                "internal error: the byte scan and segcheck's reading disagree about the "
                "dictionary words"};
    return;
  }
  // Words longer than 16 bytes are never found: their repeats do not matter.
  if (word.size() <= static_cast<std::size_t>(kMaxWordLength)) {
    wordIdentity(word, scanned_.front().start);
  }
  scanned_.pop_front();
}

// Searches and marks the word as markOccurrences does, and tells a repeat,
// a word that occurs only past the text's end and one that occurs nowhere.
void Validator::wordIdentity(std::string_view text, const Place& start) {
  const int n = instance_.text.textLength;
  const int length = static_cast<int>(text.size());
  const PositionTable table = instance_.text.table;
  OccurrenceRange range{0, 1};
  if (n >= 1) {
    if (n >= kWordPosition - kMaxWordLength + 1 &&
        text.find(static_cast<char>(kFullStop)) != std::string_view::npos && !exactOrder_) {
      // The search meets the word area: the table must stand in the
      // partition sort's order, as the checker's pass puts it.
      exactOrder_ = true;
      if (!sortPositionsExactly(instance_.text.store, instance_.text.textLength, table,
                                instance_.text.partitionOrder, StackGuard())) {
        failure_ = sortOutOfStack();
      }
    }
    if (exactOrder_ && text.find(static_cast<char>(kFullStop)) != std::string_view::npos) {
      std::memcpy(instance_.text.store.bytes.data() + kWordPosition, text.data(), text.size());
      range = findOccurrenceRange(instance_.text.store, instance_.text.textLength, table, length);
    } else {
      range = runOfKeys(instance_.text.store, table, instance_.text.textLength, text);
    }
  }
  bool inText = false;
  std::size_t firstLine = 0;
  bool remembered = true;
  if (!range.empty() && table[range.lo + 1] + length - 1 <= kTextCapacity) {
    // Known by where it occurs: the text area's bytes never change.
    uint64_t& line = textWords_->at(range.lo + 1, length);
    firstLine = line;
    if (line == 0) line = start.line;
  } else {
    firstLine = otherWords_->firstLine(text, start.line, remembered);
    if (!remembered) ++report_.wordsNotRemembered;
  }
  if (!range.empty()) {
    const uint16_t bit = static_cast<uint16_t>(1u << (length - 1));
    if ((instance_.text.masks[table[range.lo + 1]] & bit) == 0) {
      for (int32_t k = range.lo + 1; k < range.hi; ++k) instance_.text.masks[table[k]] |= bit;
    }
    for (int32_t k = range.lo + 1; k < range.hi && !inText; ++k) {
      inText = table[k] + length - 1 <= n;
    }
  }
  if (firstLine != 0) {
    add(kDictionaryGroup, start, Severity::kWarning, FindingKind::kRepeatedWord, [&] {
      return "repeated word " + shown(text) + " (first on line " + std::to_string(firstLine) + ")";
    });
    return;
  }
  if (inText) {
    ++report_.distinctUsableWords;
  } else if (!range.empty()) {
    add(kDictionaryGroup, start, Severity::kWarning, FindingKind::kWordOnlyPastText, [&] {
      return "word " + shown(text) +
             " occurs only where it runs past the end of the text onto its closing '.', so it "
             "can never be used";
    });
  } else {
    add(kDictionaryGroup, start, Severity::kNote, FindingKind::kWordNowhere,
        [&] { return "word " + shown(text) + " occurs nowhere in the text"; });
  }
}

void Validator::fileFindings() {
  if (firstBytes_ == kByteOrderMark) {
    add(kFileGroup, Place{}, Severity::kError, FindingKind::kByteOrderMark,
        "UTF-8 byte-order mark: segcheck reads it as 3 text bytes");
  }
  if (loneLfs_ > 0) {
    std::string message =
        "line ends with LF alone: segcheck needs CR LF (to it a lone LF is an ordinary byte, so "
        "this line runs on into the next)";
    if (loneLfs_ > 1) message += "; " + plural(loneLfs_, "lone LF", "lone LFs") + " in all";
    add(kFileGroup, firstLoneLf_, Severity::kError, FindingKind::kLoneLineFeed, message);
  }
  if (loneCrs_ > 0) {
    std::string message =
        "CR not followed by LF: segcheck ends a line at the CR, but lines must end with CR LF";
    if (loneCrs_ > 1) message += "; " + plural(loneCrs_, "lone CR", "lone CRs") + " in all";
    add(kFileGroup, firstLoneCr_, Severity::kError, FindingKind::kLoneCarriageReturn, message);
  }
  if (doubleCrs_ > 0) {
    std::string message =
        "CR CR LF: segcheck ends the line at the first CR and skips the CR LF behind it as an "
        "empty line (were the line ends converted to CR LF twice?)";
    if (doubleCrs_ > 1) message += "; " + std::to_string(doubleCrs_) + " in all";
    add(kFileGroup, firstDoubleCr_, Severity::kWarning, FindingKind::kDoubleCarriageReturn,
        message);
  }
  // A 26 as the very last byte is the old end-of-file mark and harmless.
  const std::size_t behind = offset_ - dataEnd_;
  if (behind > 1) {
    add(kFileGroup, endPlace_, Severity::kError, FindingKind::kEofMarkInside,
        "byte 26 (end-of-file mark) before the end of the file: segcheck reads nothing "
        "behind it (" +
            plural(behind - 1, "byte", "bytes") + " ignored)");
  }
}

// Refused with 201: line 1 runs past the 32,050 bytes of the text and its
// ".". Told at the first byte that does not fit.
void Validator::textTooLong() {
  const std::string refused =
      "; segcheck stops with run-time error " + std::to_string(kTextTooLong);
  if (firstLf_ != kNone) {
    add(kTextLineGroup, Place{firstLf_, 1, firstLf_ + 1}, Severity::kError,
        FindingKind::kTextLineEndsWithLineFeed,
        "the text line ends with LF alone, so segcheck reads the following lines as text and "
        "finds no closing '.' within 32,050 bytes" +
            refused);
    return;
  }
  const std::size_t lineEnd = lineOneEnd_;
  const Place limit = onLineOne(kMaxTextLength);
  if (lineEnd == 0 || lastOfLineOne_ != kFullStop) {
    add(kTextLineGroup, limit, Severity::kError, FindingKind::kTextTooLong,
        "line 1 holds " + plural(lineEnd, "byte", "bytes") +
            " and no closing '.' within the 32,050 bytes segcheck takes for the text and its "
            "'.'" +
            refused);
    return;
  }
  const std::size_t bytes = lineEnd - 1;
  std::string message = "the text holds " + plural(bytes, "byte", "bytes");
  letters_.finish(1);
  if (letters_.letters() != bytes && letters_.valid()) {
    message += " (" + std::to_string(letters_.letters()) + " letters of UTF-8)";
  }
  message += ", " + std::to_string(bytes - kMaxTextLength) +
             " more than the 32,049 bytes segcheck takes" + refused;
  add(kTextLineGroup, limit, Severity::kError, FindingKind::kTextTooLong, message);
}

void Validator::textLineFindings() {
  const std::size_t lineEnd = lineOneEnd_;
  const std::string refused = "; segcheck stops with run-time error " + std::to_string(refusal_);
  if (refusal_ == kTextTooLong) {
    textTooLong();
    return;
  }
  if (refusal_ == kMalformedTextLine) {
    if (firstLf_ != kNone) {
      add(kTextLineGroup, Place{firstLf_, 1, firstLf_ + 1}, Severity::kError,
          FindingKind::kTextLineEndsWithLineFeed,
          "the text line ends with LF alone, so segcheck reads the following lines as text and "
          "finds no closing '.' at the end of a 255-byte chunk" +
              refused);
      return;
    }
    if (lineEnd == 0) {
      add(kTextLineGroup, Place{}, Severity::kError, FindingKind::kEmptyTextLine,
          "line 1 is empty: it must hold the text and a closing '.' before its CR LF" + refused);
      return;
    }
    // A line refused so is shorter than the bytes kept of it.
    const std::size_t lastStop = lineOne_.rfind(static_cast<char>(kFullStop));
    if (lastStop != std::string::npos) {
      add(kTextLineGroup, onLineOne(lastStop + 1), Severity::kError, FindingKind::kBytesAfterStop,
          plural(lineEnd - lastStop - 1, "byte", "bytes") +
              " after the closing '.' of the text: the '.' must stand directly "
              "before the CR LF of line 1" +
              refused);
      return;
    }
    add(kTextLineGroup, onLineOne(lineEnd), Severity::kError, FindingKind::kNoClosingStop,
        "line 1 does not end with '.': the text must be closed by '.' directly "
        "before its CR LF" +
            refused);
    return;
  }
  if (!loaded_) return;

  // Loaded: the text is the file's first n bytes and its "." the next one.
  const std::size_t stop = static_cast<std::size_t>(instance_.text.textLength);
  if (firstLf_ != kNone && firstLf_ < stop) {
    const Place at = onLineOne(stop);
    add(kTextLineGroup, onLineOne(firstLf_), Severity::kError,
        FindingKind::kTextLineEndsWithLineFeed,
        "the text line ends with LF alone, so segcheck reads on through the following "
        "lines and takes " +
            plural(stop, "byte", "bytes") + ", up to the '.' at line " + std::to_string(at.line) +
            " column " + std::to_string(at.column) + ", as the text");
    return;
  }
  if (stop + 1 < lineEnd) {
    add(kTextLineGroup, onLineOne(stop), Severity::kError, FindingKind::kEarlyStop,
        "'.' as byte " + std::to_string(stop + 1) +
            " of line 1 (a multiple of 255) ends the text early: segcheck takes the " +
            plural(stop, "byte", "bytes") + " before it as the text and discards the " +
            plural(lineEnd - stop - 1, "byte", "bytes") + " behind it");
    return;
  }
  if (lineEnd == dataEnd_) {
    add(kTextLineGroup, onLineOne(stop + 1), Severity::kError, FindingKind::kNoLineEndAfterText,
        "no CR LF after the text's closing '.': the instance has no dictionary");
  }
}

void Validator::textFindings() {
  const int n = instance_.text.textLength;
  // covered[p] > 0: some marked word that lies wholly inside the text covers p.
  std::vector<int> starts(static_cast<std::size_t>(n) + 2, 0);
  for (int p = 1; p <= n; ++p) {
    for (int length = 1; length <= kMaxWordLength && p + length - 1 <= n; ++length) {
      if ((instance_.text.masks[p] >> (length - 1)) & 1u) {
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
    const std::string_view bytes = text().substr(p - 1, q - p + 1);
    add(kTextGroup, onLineOne(p - 1), Severity::kWarning, FindingKind::kUncoveredText,
        (p == q ? "text byte " + std::to_string(p) + " " + shown(bytes) + " is"
                : "text bytes " + std::to_string(p) + " to " + std::to_string(q) + " " +
                      shown(bytes, 20) + " are") +
            " covered by no dictionary word");
    p = q;
  }
  segmentationFindings();
}

void Validator::segmentationFindings() {
  const int n = instance_.text.textLength;
  const std::string_view text = this->text();
  report_.textLetters = static_cast<int>(countLetters(text));
  report_.textIsUtf8 = isValidUtf8(text);
  if (!report_.textIsUtf8) {
    // The text holds an invalid byte, so the walk stops inside it.
    std::size_t at = 0;
    while (decodeUtf8(text, at).valid) at += decodeUtf8(text, at).length;
    add(kTextGroup, onLineOne(at), Severity::kNote, FindingKind::kTextNotUtf8,
        "the text is not valid UTF-8 (the first byte that is no part of a UTF-8 letter is text "
        "byte " +
            std::to_string(at + 1) +
            "): legal, segcheck compares bytes, but letters are counted as bytes there");
  }
  if (report_.leastCount != kUnreachable) {
    const int unspellable = findUnspellableByte(instance_.text.store, instance_.text.textLength);
    if (unspellable != 0) {
      add(kTextGroup, onLineOne(static_cast<std::size_t>(unspellable) - 1), Severity::kError,
          FindingKind::kUnspellableText,
          "text byte " + std::to_string(unspellable) + " is " +
              shown(text.substr(unspellable - 1, 1)) +
              ", which no answer word can hold (the answer format separates words by spaces "
              "and ends at '.'): segcheck accepts no answer");
    }
    if (report_.expectNoSolution) {
      add(kTextGroup, Place{}, Severity::kError, FindingKind::kUnexpectedSegmentation,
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
  add(kTextGroup, onLineOne(static_cast<std::size_t>(spelled)), Severity::kWarning,
      FindingKind::kNoSegmentation,
      "the text has no segmentation: the longest beginning that dictionary words "
      "spell has " +
          plural(spelled, "byte", "bytes"));
}

Failure Validator::finish(std::string_view name) {
  if (phase_ != Phase::kBehindData) endOfData();
  if (!failure_ && !scanned_.empty()) {
    failure_ = {kGeneralFailure,
                "internal error: the byte scan found dictionary words that segcheck's reading "
                "did not deliver"};
  }
  if (failure_) return failure_;
  report_.refusalCode = refusal_;
  fileFindings();
  textLineFindings();
  if (loaded_) {
    report_.textLength = instance_.text.textLength;
    report_.dictionaryLines = instance_.dictionaryWords;
    countMinimalWords(instance_.text.textLength, instance_.text.masks, instance_.counts);
    report_.leastCount = instance_.counts[instance_.text.textLength + 1];
    textFindings();
    if (instance_.text.textLength == 0) {
      add(kLastGroup, Place{}, Severity::kWarning, FindingKind::kEmptyText,
          "the text is empty: line 1 holds only its closing '.'");
    }
  }
  if (name.ends_with(".ans") || name.ends_with(".out")) {
    add(kLastGroup, Place{}, Severity::kWarning, FindingKind::kAnswerLikeName,
        "the file's name ends in '" + std::string(name.substr(name.size() - 4)) +
            "', as an answer file's does: segvalidate checks instance files (the text line, "
            "then the dictionary)");
  }
  for (std::vector<Finding>& group : groups_) {
    std::move(group.begin(), group.end(), std::back_inserter(report_.findings));
    group.clear();
  }
  std::stable_sort(report_.findings.begin(), report_.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
  return {};
}

// The failure of the instance's reader at `step` ("open", "read", "close").
Failure readerFailure(const TextReader& reader, std::string_view step, std::string_view name,
                      bool named) {
  const std::string reason =
      reader.systemError() != 0 ? describeSystemError(reader.systemError()) : std::string();
  if (!named) return {reader.errorCode(), cannotMessage(step, "", reason, name)};
  return {reader.errorCode(),
          cannotMessage(std::string(step) + " instance file", std::string(name), reason)};
}

// The instance's tables, a report made new, and the validator over them:
// the file is read once, by the checker's reader, whose every block the
// validator sees. `path` empty: the handle `standardInput`, called `name`.
Failure validateWith(std::string_view path, int standardInput, std::string_view name,
                     ValidationReport& report, const ValidationOptions& options) {
  AnalysedInstancePtr instance;
  if (Failure failure = newAnalysedInstance(instance)) return failure;
  // The store the reader's own loadText fills: the validator loads the text
  // from the line it holds.
  const auto store = std::make_unique<TextStore>();
  report = ValidationReport{};
  report.expectNoSolution = options.expectNoSolution;
  Validator validator(*instance, report, options.keepAll);
  const bool named = !path.empty();
  TextReader reader(standardInput);
  reader.observeBlocks(&validator);
  reader.openForReading(path);
  if (reader.errorCode() != 0) return readerFailure(reader, "open", name, named);
  const TextLoad load = loadText(reader, *store);
  if (load.status == LoadStatus::kLoaded) {
    readDictionaryWords(reader, [&](std::string_view word) { validator.deliver(word); });
  }
  // The bytes behind the dictionary (behind a 26, or all of them behind a
  // refused text line) are seen by the validator too: skipped a line at a
  // time, a stored 26 by readChar.
  while (reader.errorCode() == 0) {
    reader.skipLine();
    if (reader.readChar() == kEofMark && reader.atEndOfData()) break;
  }
  if (reader.errorCode() != 0) return readerFailure(reader, "read", name, named);
  reader.close();
  if (reader.errorCode() != 0) return readerFailure(reader, "close", name, named);
  return validator.finish(name);
}

}  // namespace

Failure validateInstance(std::string_view path, ValidationReport& report,
                         const ValidationOptions& options) {
  return validateWith(path, 0, path, report, options);
}

Failure validateInstanceOnHandle(int handle, std::string_view name, ValidationReport& report,
                                 const ValidationOptions& options) {
  return validateWith("", handle, name, report, options);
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
  if (report.wordsNotRemembered > 0) {
    out += std::string(name) + ": repeats of words that occur nowhere in the text are told among " +
           "the first " + std::to_string(kRememberedOtherWords) +
           " such words only: " + plural(report.wordsNotRemembered, "later one", "later ones") +
           " not remembered, so there may be more repeated words than told, and fewer words "
           "that occur nowhere\n";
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
