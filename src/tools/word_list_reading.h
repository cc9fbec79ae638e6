// segmake's word lists: one word a line (LF or CR LF), or hunspell .dic
// (a count line first, "/FLAGS" behind each word), read and merged into the
// words an instance's dictionary is to hold.
//
// What is kept is what segcheck can find as written: words of 1 to 16
// bytes, each once, with no byte that no text can hold. Everything else is
// counted by its reason, with the first few examples, so that a setter sees
// what a list lost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/constants.h"

namespace segcheck {

struct WordListOptions {
  bool hunspell = false;     // read every list as hunspell .dic
  bool lower = false;        // lower-case every word (as the text is)
  bool lettersOnly = false;  // drop words holding what --letters-only drops
  // 0: the word is the whole line; N: the N-th field of the line, fields
  // separated by spaces and tabs (frequency lists: "word freq tag").
  int field = 0;
};

enum class WordDrop {
  kTooLong,     // over kMaxWordLength bytes: segcheck never finds it
  kUnfitByte,   // holds a space, ".", CR or byte 26, which no text holds
  kNotLetters,  // holds a character --letters-only drops from the text
  kRepeated,    // already in a list, or earlier in this one
};
inline constexpr int kWordDropKinds = 4;

// The words dropped for one reason: how many, and the first few of them in
// the order they were read.
struct DropTally {
  long count = 0;
  std::vector<std::string> examples;
};
inline constexpr std::size_t kDropExamples = 3;

// What one list held.
struct WordListSummary {
  std::string name;
  bool readAsHunspell = false;
  long lines = 0;          // lines read, the count line and empty ones included
  long emptyLines = 0;     // empty or blanks only
  long flagsStripped = 0;  // hunspell: words that had "/FLAGS" or a tab field
  std::string countLine;   // hunspell: the count line as read
  bool byteOrderMarkDropped = false;
  long notUtf8Words = 0;  // words read that are not valid UTF-8 (another encoding?)
  long withoutField = 0;  // --field N: lines with fewer than N fields
};

// Romanian s and t with a cedilla (U+015E, U+015F, U+0162, U+0163) and with
// a comma below (U+0218 to U+021B): the two spellings look alike and never
// match. How many of each a text or a list holds.
struct SCommaCount {
  long cedilla = 0;
  long commaBelow = 0;
};
SCommaCount countSCommaLetters(std::string_view bytes);

// A word of at most kMaxWordLength bytes, held in place.
struct ShortWord {
  std::array<char, kMaxWordLength> bytes{};
  uint8_t length = 0;
  std::string_view view() const { return {bytes.data(), length}; }
};

struct WordCollection {
  std::vector<ShortWord> words;  // kept, in the order first read
  std::array<DropTally, kWordDropKinds> drops;
  std::vector<WordListSummary> lists;
  SCommaCount letters;  // in every word read

  const DropTally& dropped(WordDrop why) const { return drops[static_cast<int>(why)]; }
  long wordsRead() const;  // kept and dropped, empty lines and count lines not counted
};

// Whether a list is hunspell .dic: its name ends in ".dic" and its first
// line is a decimal number (the word count hunspell writes there).
bool looksLikeHunspell(std::string_view name, std::string_view bytes);

// Reads the list `bytes` (named `name` in the summary) into `collection`:
// a UTF-8 byte-order mark at its start is dropped; lines end at LF, with a
// CR before it dropped; every byte segcheck skips before a word (0 to 32
// but 26: NUL, VT and byte 1 as well as spaces and tabs) is skipped before
// it, spaces and tabs behind it are trimmed; empty lines are skipped. With
// options.field N a line's word is its N-th field (a line with fewer fields
// is counted in withoutField). As hunspell .dic (when asked or recognised)
// the first line is skipped as the count line, a word ends at its first tab or its first "/" not
// escaped as "\/", and "\/" stands for "/". Then the word is lower-cased (if asked) and either
// dropped with its reason or kept. Repeats are dropped only by dropRepeatedWords.
void readWordList(std::string_view name, std::string_view bytes, const WordListOptions& options,
                  WordCollection& collection);

// Drops every word that equals one read before it (across all lists),
// keeping the first; counts them as kRepeated with the first examples in
// reading order. Call once, after the last list.
void dropRepeatedWords(WordCollection& collection);

}  // namespace segcheck
