#include "tools/word_list_reading.h"

#include <algorithm>
#include <numeric>

#include "textio/text_bytes.h"
#include "tools/text_cleaning.h"

namespace segcheck {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

// A line's word as segcheck reads it back from the instance: every blank
// byte before it skipped (segcheck skips them all: NUL, VT, byte 1, ...), and
// spaces and tabs behind it trimmed (segmake's own rule: segcheck would keep
// them as part of the word, so they are never written).
std::string_view trimmed(std::string_view line) {
  while (!line.empty() && isBlank(static_cast<uint8_t>(line.front()))) line.remove_prefix(1);
  while (!line.empty() && isSpaceOrTab(line.back())) line.remove_suffix(1);
  return line;
}

bool isDecimalNumber(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The next line of `bytes` from `at` on, without its LF and a CR before it;
// `at` moves past the LF.
std::string_view nextLine(std::string_view bytes, std::size_t& at) {
  const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
  std::string_view line = bytes.substr(at, end - at);
  at = end + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// A hunspell entry's word: up to the first tab or unescaped "/", with "\/"
// read as "/". `stripped` tells whether anything was cut off.
std::string hunspellWord(std::string_view entry, bool& stripped) {
  std::string word;
  stripped = false;
  for (std::size_t at = 0; at < entry.size(); ++at) {
    if (entry[at] == '\\' && at + 1 < entry.size() && entry[at + 1] == '/') {
      word += '/';
      ++at;
      continue;
    }
    if (entry[at] == '/' || entry[at] == '\t') {
      stripped = true;
      break;
    }
    word += entry[at];
  }
  return word;
}

bool holdsUnfitByte(std::string_view word) {
  return word.find_first_of(std::string_view(" .\r\x1a", 4)) != word.npos;
}

bool holdsNonLetter(std::string_view word) {
  for (std::size_t at = 0; at < word.size();) {
    const Utf8Char c = decodeUtf8(word, at);
    if (c.valid && isDroppedByLettersOnly(c.codePoint)) return true;
    at += c.length;
  }
  return false;
}

void tally(WordCollection& collection, WordDrop why, std::string_view word) {
  DropTally& drop = collection.drops[static_cast<int>(why)];
  ++drop.count;
  if (drop.examples.size() < kDropExamples) drop.examples.emplace_back(word);
}

// The `field`-th (from 1) run of bytes other than space and tab; empty when
// the line holds fewer.
std::string_view nthField(std::string_view line, int field) {
  std::size_t at = 0;
  for (int k = 1;; ++k) {
    while (at < line.size() && isSpaceOrTab(line[at])) ++at;
    if (at == line.size()) return {};
    std::size_t end = at;
    while (end < line.size() && !isSpaceOrTab(line[end])) ++end;
    if (k == field) return line.substr(at, end - at);
    at = end;
  }
}

void addWord(std::string_view word, const WordListOptions& options, WordListSummary& list,
             WordCollection& collection) {
  if (!isValidUtf8(word)) ++list.notUtf8Words;
  const SCommaCount letters = countSCommaLetters(word);
  collection.letters.cedilla += letters.cedilla;
  collection.letters.commaBelow += letters.commaBelow;
  std::string lowered;
  if (options.lower) {
    lowered = lowerCased(word);
    word = lowered;
  }
  if (word.size() > static_cast<std::size_t>(kMaxWordLength)) {
    return tally(collection, WordDrop::kTooLong, word);
  }
  if (holdsUnfitByte(word)) return tally(collection, WordDrop::kUnfitByte, word);
  if (options.lettersOnly && holdsNonLetter(word)) {
    return tally(collection, WordDrop::kNotLetters, word);
  }
  ShortWord kept;
  std::copy(word.begin(), word.end(), kept.bytes.begin());
  kept.length = static_cast<uint8_t>(word.size());
  collection.words.push_back(kept);
}

}  // namespace

SCommaCount countSCommaLetters(std::string_view bytes) {
  SCommaCount count;
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Char c = decodeUtf8(bytes, at);
    at += c.length;
    if (!c.valid) continue;
    if (c.codePoint == 0x15E || c.codePoint == 0x15F || c.codePoint == 0x162 ||
        c.codePoint == 0x163) {
      ++count.cedilla;
    } else if (c.codePoint >= 0x218 && c.codePoint <= 0x21B) {
      ++count.commaBelow;
    }
  }
  return count;
}

long WordCollection::wordsRead() const {
  long read = static_cast<long>(words.size());
  for (const DropTally& drop : drops) read += drop.count;
  return read;
}

bool looksLikeHunspell(std::string_view name, std::string_view bytes) {
  std::size_t at = 0;
  return name.ends_with(".dic") && isDecimalNumber(trimmed(nextLine(bytes, at)));
}

void readWordList(std::string_view name, std::string_view bytes, const WordListOptions& options,
                  WordCollection& collection) {
  WordListSummary summary;
  summary.name = name;
  if (bytes.starts_with(kByteOrderMark)) {
    bytes.remove_prefix(kByteOrderMark.size());
    summary.byteOrderMarkDropped = true;
  }
  summary.readAsHunspell = options.hunspell || looksLikeHunspell(name, bytes);
  std::size_t at = 0;
  if (summary.readAsHunspell && at < bytes.size()) {
    summary.countLine = trimmed(nextLine(bytes, at));
    ++summary.lines;
  }
  while (at < bytes.size()) {
    std::string_view line = trimmed(nextLine(bytes, at));
    ++summary.lines;
    if (options.field > 0 && !line.empty()) {
      line = trimmed(nthField(line, options.field));
      if (line.empty()) {
        ++summary.withoutField;
        continue;
      }
    }
    if (!summary.readAsHunspell) {
      if (line.empty()) {
        ++summary.emptyLines;
        continue;
      }
      addWord(line, options, summary, collection);
      continue;
    }
    bool stripped = false;
    const std::string word = hunspellWord(line, stripped);
    if (stripped) ++summary.flagsStripped;
    const std::string_view entry = trimmed(word);
    if (entry.empty()) {
      ++summary.emptyLines;
      continue;
    }
    addWord(entry, options, summary, collection);
  }
  collection.lists.push_back(std::move(summary));
}

void dropRepeatedWords(WordCollection& collection) {
  std::vector<ShortWord>& words = collection.words;
  std::vector<uint32_t> order(words.size());
  std::iota(order.begin(), order.end(), 0u);
  // Equal words end up together, the first read first.
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const std::string_view wordA = words[a].view();
    const std::string_view wordB = words[b].view();
    return wordA != wordB ? wordA < wordB : a < b;
  });
  std::vector<bool> repeated(words.size(), false);
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (words[order[k]].view() == words[order[k - 1]].view()) repeated[order[k]] = true;
  }
  std::size_t kept = 0;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (repeated[k]) {
      tally(collection, WordDrop::kRepeated, words[k].view());
      continue;
    }
    words[kept++] = words[k];
  }
  words.resize(kept);
}

}  // namespace segcheck
