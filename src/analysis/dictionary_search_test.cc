#include "analysis/dictionary_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/occurrence_marking.h"
#include "support/search_words.h"
#include "support/text_tables.h"

namespace segcheck {
namespace {

using test::makeText;
using test::wordOf;

// One word looked up as the dictionary pass does, its probe first; on a
// text without a cut in two steps.
int32_t lookUp(const PrefixRunIndex& index, const WordBytes& word) {
  if (index.cutLength() < kMaxWordLength) return index.find<true>(word, index.probeFor<true>(word));
  const PrefixRunIndex::Probe probe = index.probeFor<false>(word);
  return index.findFrom(word, probe, index.candidateOf(probe));
}

// Whether the filter passes the word, tested as the pass tests it.
bool filterPasses(const PrefixRunIndex& index, const WordBytes& word) {
  const uint64_t hash = index.cutLength() < kMaxWordLength ? index.probeHash<true>(word)
                                                           : index.probeHash<false>(word);
  return index.mayOccur(hash, word.length);
}

enum class Filter { kNone, kFilled };

// Indexes every length of the text, as the pass does for a dictionary of
// unknown size; with the filter filled as the tables are built, as the pass
// has it for a large dictionary.
void buildEveryLength(PrefixRunIndex& index, test::TextTables& instance,
                      const NeighbourPrefixes& prefixes, Filter filter = Filter::kNone) {
  index.prepare(instance.store, instance.positionTable(), instance.n, prefixes);
  if (filter == Filter::kFilled) index.buildFilter();
  for (int length = 1; length <= kMaxWordLength; ++length) index.buildLength(length);
}

// An instance with its index: the table as buildPositionIndex leaves it,
// the neighbours' shared lengths and the runs.
struct Indexed {
  test::TextTablesPtr instance;
  std::unique_ptr<NeighbourPrefixes> prefixes = std::make_unique<NeighbourPrefixes>();
  std::unique_ptr<PrefixRunIndex> index = std::make_unique<PrefixRunIndex>();
};

Indexed indexText(std::string_view text, Filter filter = Filter::kNone) {
  Indexed indexed;
  indexed.instance = makeText(text);
  test::TextTables& instance = *indexed.instance;
  EXPECT_TRUE(test::buildIndex(instance));
  if (instance.n >= 1) {
    measureNeighbourPrefixes(instance.store, instance.positionTable(), instance.n,
                             *indexed.prefixes);
    buildEveryLength(*indexed.index, instance, *indexed.prefixes, filter);
  }
  return indexed;
}

std::string bytesOf(const WordBytes& word) {
  alignas(16) char block[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(block), word.bytes);
  return std::string(block, 16);
}

// The first `length` bytes of the sort key of entry k, as a word's block
// holds them.
WordBytes prefixOfEntry(const Indexed& indexed, int k, int length) {
  const test::TextTables& instance = *indexed.instance;
  const SortKey key = sortKeyAt(instance.store, instance.positions[k]);
  std::string bytes(16, '\0');
  for (int k = 0; k < 8; ++k) {
    bytes[k] = static_cast<char>(key.high >> (56 - 8 * k));
    bytes[8 + k] = static_cast<char>(key.low >> (56 - 8 * k));
  }
  return wordWithSlack(bytes.data(), length);
}

// The runs of all lengths that the entries start: one a length above each
// entry's shared prefix.
long runsOf(const Indexed& indexed) {
  long runs = 0;
  for (int k = 1; k <= indexed.instance->n; ++k)
    runs += kMaxWordLength - indexed.prefixes->length[k];
  return runs;
}

TEST(WordBytes, KeepsTheWordsOwnBytesOnly) {
  for (int length = 1; length <= kMaxWordLength; ++length) {
    const std::string word = std::string("abcdefghijklmnop").substr(0, length);
    const std::string withSlack = word + "................";
    const WordBytes bytes = wordWithSlack(withSlack.data(), length);
    EXPECT_EQ(bytes.length, length);
    EXPECT_EQ(bytesOf(bytes), word + std::string(16 - length, '\0')) << length;
  }
}

// A "." among the word's own bytes counts, one behind it does not.
TEST(WordBytes, NotesAFullStopInTheWordOnly) {
  struct Case {
    const char* name;
    std::string word;
    std::string behind;
    bool stop;
  };
  const std::vector<Case> cases = {
      {"no stop", "abc", "xxxxxxxxxxxxxxxx", false},
      {"stop first", ".bc", "xxxxxxxxxxxxxxxx", true},
      {"stop last of 16", "abcdefghijklmno.", "xxxxxxxxxxxxxxxx", true},
      {"stop in the second half", "abcdefghij.", "xxxxxxxxxxxxxxxx", true},
      {"stops only behind the word", "ab", "................", false},
      {"stops behind a word of 15", "abcdefghijklmno", "................", false},
      {"one byte, a stop", ".", "xxxxxxxxxxxxxxxx", true},
  };
  for (const Case& c : cases) {
    const std::string withSlack = c.word + c.behind;
    const WordBytes bytes = wordWithSlack(withSlack.data(), static_cast<int>(c.word.size()));
    EXPECT_EQ(holdsFullStop(bytes), c.stop) << c.name;
  }
}

// Each 4-byte piece of a block, from either half or across the two, is
// what a 4-byte load from the same bytes in memory gives.
TEST(PieceAt, GivesTheFourBytesFromEachPlaceOfTheBlock) {
  const uint8_t bytes[16] = {0x01, 0x82, 'g', 'h', 'i', 'j', 'k',  0xff,
                             0x00, 'l',  'm', 'n', 'o', 'p', 0x7f, 'A'};
  uint64_t lo;
  uint64_t hi;
  std::memcpy(&lo, bytes, 8);
  std::memcpy(&hi, bytes + 8, 8);
  for (int k = 0; k <= 12; ++k) {
    uint32_t loaded;
    std::memcpy(&loaded, bytes + k, 4);
    EXPECT_EQ(dictionary_search_detail::pieceAt(lo, hi, k), loaded) << "from byte " << k;
  }
}

TEST(NeighbourPrefixes, CountsTheBytesThatNeighbouringKeysShare) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> shared;  // entries 1..n
  };
  const std::vector<Case> cases = {
      // Sorted 4, 1, 5, 2, 3: ab. abcab. b. bcab. cab.
      {"abcab", "abcab", {0, 2, 0, 1, 0}},
      {"one letter", "a", {0}},
      // Positions 20..6 (1 to 15 letters and the ".") share one letter
      // fewer than their length with the next; positions 1..5 share all 16.
      {"twenty letters a", std::string(20, 'a'), {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                  10, 11, 12, 13, 14, 15, 16, 16, 16, 16}},
  };
  for (const Case& c : cases) {
    const Indexed indexed = indexText(c.text);
    const int n = indexed.instance->n;
    std::vector<int> shared;
    for (int k = 1; k <= n; ++k) shared.push_back(indexed.prefixes->length[k]);
    EXPECT_EQ(shared, c.shared) << c.name;
  }
}

// Texts of a few bytes (the "." and the fill bytes 0 and 255 among them),
// long repeats, words of a vocabulary, and one of the greatest length.
std::vector<std::string> sampleTexts(std::mt19937& random) {
  const std::string_view alphabet("abc.\0\xff", 6);
  std::vector<std::string> texts;
  for (int round = 0; round < 60; ++round) {
    const int length = std::uniform_int_distribution<int>(1, 300)(random);
    texts.push_back(
        test::randomBytes(random, length, round % 3 ? alphabet.substr(0, 3) : alphabet));
  }
  texts.push_back(std::string(5000, 'a'));
  texts.push_back(test::randomBytes(random, 40, "ab") + std::string(3000, 'b') + "ab");
  texts.push_back(test::vocabularyText(random, 4000, 150));
  texts.push_back(test::randomBytes(random, kMaxTextLength, "ab"));
  return texts;
}

// Each run of each length is found at the position of its first entry,
// from the key's own bytes; a prefix that an entry shares with the entry
// above is found at the first entry of the run they are both in.
TEST(PrefixRunIndex, FindsEveryRunOfTheTextAtItsFirstEntry) {
  std::mt19937 random(5);
  for (const std::string& text : sampleTexts(random)) {
    const Indexed indexed = indexText(text);
    const test::TextTables& instance = *indexed.instance;
    const int n = instance.n;
    for (int k = 1; k <= n; ++k) {
      for (int length = 1; length <= kMaxWordLength; ++length) {
        int first = k;
        while (indexed.prefixes->length[first] >= length) --first;
        const int32_t found = lookUp(*indexed.index, prefixOfEntry(indexed, k, length));
        ASSERT_EQ(found, instance.positions[first]) << "n = " << n << ", length " << length;
      }
    }
  }
}

// For words of every kind, present or not (among them words with bytes
// that no key holds, and words through the text's closing "."), the index
// gives the position at the first entry of the run that findOccurrenceRange
// finds on the store (0 when there is none), and the halving searches set
// the bit at every position of that run. They search in groups; a last
// group part full is searched too.
TEST(PrefixRunIndex, FindsTheRunOfTheSearchOnTheStore) {
  std::mt19937 random(11);
  const std::string_view alphabet("abc.\0\xff", 6);
  for (const std::string& text : sampleTexts(random)) {
    Indexed indexed = indexText(text);
    test::TextTables& instance = *indexed.instance;
    std::array<uint16_t, kTableEntries> expected{};
    HalvingSearches searches(instance.store, instance.positionTable(), instance.n,
                             instance.occurrenceMasks());
    // The searches read entries 1..n only: around them, positions whose
    // keys would send a bound astray show any other read. Entry 0 gets the
    // position of the greatest key (after nearly every word), and those
    // behind n hold position 0, whose key (a zero byte, then the text) lies
    // before nearly every word.
    instance.positions[0] = instance.positions[instance.n];
    for (int w = 0; w < 203; ++w) {
      const std::string word = test::randomWord(random, instance, alphabet);
      // Words through the stop into the word area are not for these searches.
      if (instance.n >= kWordPosition - kMaxWordLength + 1 && word.find('.') != std::string::npos) {
        continue;
      }
      std::memcpy(instance.store.bytes.data() + kWordPosition, word.data(), word.size());
      const OccurrenceRange range = findOccurrenceRange(
          instance.store, instance.n, instance.positionTable(), static_cast<int>(word.size()));
      for (int32_t k = range.lo + 1; k < range.hi; ++k) {
        expected[instance.positions[k]] |= static_cast<uint16_t>(1u << (word.size() - 1));
      }
      const int32_t first = range.empty() ? 0 : instance.positions[range.lo + 1];
      const WordBytes bytes = wordOf(word);
      ASSERT_EQ(lookUp(*indexed.index, bytes), first)
          << "n = " << instance.n << ", word of " << word.size() << " bytes";
      searches.add(bytes);
    }
    searches.finish();
    ASSERT_EQ(instance.masks, expected) << "n = " << instance.n;
  }
}

// On a text without a cut the two steps give what find gives, for every
// run of the text and for random words, present or not; among them words
// whose first candidate is another run's and words whose bucket is full
// without one, which find decides.
TEST(PrefixRunIndex, FindsInTwoStepsWhatFindGives) {
  std::mt19937 random(17);
  const std::string_view alphabet("abc.\0\xff", 6);
  long otherRuns = 0;
  long fullBuckets = 0;
  for (const std::string& text : sampleTexts(random)) {
    const Indexed indexed = indexText(text);
    const PrefixRunIndex& index = *indexed.index;
    if (index.cutLength() < kMaxWordLength) continue;
    const test::TextTables& instance = *indexed.instance;
    std::vector<WordBytes> words;
    for (int k = 1; k <= instance.n; ++k) {
      for (int length = 1; length <= kMaxWordLength; ++length) {
        words.push_back(prefixOfEntry(indexed, k, length));
      }
    }
    for (int w = 0; w < 2000; ++w) {
      words.push_back(wordOf(test::randomWord(random, instance, alphabet)));
    }
    for (const WordBytes& word : words) {
      const PrefixRunIndex::Probe probe = index.probeFor<false>(word);
      const int32_t candidate = index.candidateOf(probe);
      const int32_t found = index.find<false>(word, probe);
      ASSERT_EQ(index.findFrom(word, probe, candidate), found)
          << "n = " << instance.n << ", word of " << word.length << " bytes";
      if (candidate == PrefixRunIndex::kNoCandidate) ++fullBuckets;
      if (candidate > 0 && candidate != found) ++otherRuns;
    }
  }
  EXPECT_GT(otherRuns, 0);
  EXPECT_GT(fullBuckets, 0);
}

// Texts whose run index is too large for the L2 cache, so that it has a
// filter: random letters of many kinds, with the "." and the fill bytes 0
// and 255 among them; random English-like letters; one shorter.
std::vector<std::string> filteredTexts(std::mt19937& random) {
  std::string many;
  for (int c = 1; c < 256; ++c) many += static_cast<char>(c);
  many += '\0';
  return {
      test::randomBytes(random, kMaxTextLength, "abcdefghijklmnopqrstuvwxyz"),
      test::randomBytes(random, kMaxTextLength, std::string_view("abc.\0\xff", 6)),
      test::randomBytes(random, kMaxTextLength, many),
      test::randomBytes(random, 12000, "abcdefghij"),
      test::vocabularyText(random, kMaxTextLength, 2000),
  };
}

// A filter pays only beside a table too large for the cache, and only for
// a dictionary large beside the text's runs, whose size is known.
TEST(PrefixRunIndex, FilterPaysOnlyWhereTheTableOutgrowsTheCache) {
  std::mt19937 random(41);
  struct Case {
    const char* name;
    std::string text;
    bool pays;
  };
  const Case cases[] = {
      {"abcab", "abcab", false},
      {"random a and b", test::randomBytes(random, kMaxTextLength, "ab"), false},
      {"one letter", std::string(kMaxTextLength, 'a'), false},
      // Cut at 5: its tables hold 79,564 runs, 0.39 MB.
      {"random letters", test::randomBytes(random, kMaxTextLength, "abcdefghijklmnopqrstuvwxyz"),
       false},
      // Cut at 8: 161,307 runs, 0.79 MB.
      {"words of a vocabulary", test::vocabularyText(random, kMaxTextLength, 2000), true},
  };
  for (const Case& c : cases) {
    const Indexed indexed = indexText(c.text);
    const long long runs = runsOf(indexed);
    EXPECT_EQ(indexed.index->filterPays(1LL << 40), c.pays) << c.name;
    EXPECT_EQ(indexed.index->filterPays(2 * runs), c.pays) << c.name << ", 2 bytes a run";
    for (const long long dictionaryBytes : {-1LL, 0LL, 2 * runs - 1}) {
      EXPECT_FALSE(indexed.index->filterPays(dictionaryBytes))
          << c.name << ", a dictionary of " << dictionaryBytes << " bytes";
    }
  }
}

// The filter is exact where it must be: no run of any length, at any
// entry, is told absent, those longer than a cut among them; on short texts
// and long ones, with a cut and without.
TEST(PrefixRunIndex, FilterLetsEveryRunOfTheTextThrough) {
  std::mt19937 random(43);
  std::vector<std::string> texts = sampleTexts(random);
  for (std::string& text : filteredTexts(random)) texts.push_back(std::move(text));
  bool cut = false;
  for (const std::string& text : texts) {
    const Indexed indexed = indexText(text, Filter::kFilled);
    cut |= indexed.index->cutLength() < kMaxWordLength;
    const int n = indexed.instance->n;
    for (int k = 1; k <= n; ++k) {
      for (int length = 1; length <= kMaxWordLength; ++length) {
        const WordBytes word = prefixOfEntry(indexed, k, length);
        ASSERT_TRUE(filterPasses(*indexed.index, word))
            << "n = " << n << ", entry " << k << ", length " << length;
      }
    }
  }
  EXPECT_TRUE(cut);
}

// Words of every kind, present or not: each that the search on the store
// finds passes the filter, and of those that it does not find, the filter
// stops nearly all (it passes about one in 25).
TEST(PrefixRunIndex, FilterStopsMostAbsentWordsAndNoPresentOne) {
  std::mt19937 random(47);
  for (const std::string& text : filteredTexts(random)) {
    Indexed indexed = indexText(text, Filter::kFilled);
    test::TextTables& instance = *indexed.instance;
    // Upper-case letters, which only the text of all bytes holds, and that
    // rarely in words longer than 3.
    const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    long absent = 0;
    long absentPassed = 0;
    for (int w = 0; w < 20000; ++w) {
      const std::string word = test::randomWord(random, instance, alphabet);
      if (word.find('.') != std::string::npos) continue;
      std::memcpy(instance.store.bytes.data() + kWordPosition, word.data(), word.size());
      const int length = static_cast<int>(word.size());
      const bool found =
          !findOccurrenceRange(instance.store, instance.n, instance.positionTable(), length)
               .empty();
      const bool passed = filterPasses(*indexed.index, wordOf(word));
      if (found) {
        ASSERT_TRUE(passed) << "n = " << instance.n << ", word of " << length << " bytes";
      } else {
        ++absent;
        absentPassed += passed;
      }
    }
    ASSERT_GT(absent, 2000) << "n = " << instance.n;
    EXPECT_LT(absentPassed, absent / 10) << "n = " << instance.n << ": passed " << absentPassed
                                         << " of " << absent << " absent words";
  }
}

// The filter is rebuilt with each index: the runs of an earlier text,
// absent from the second, are stopped by the second's filter.
TEST(PrefixRunIndex, FilterForgetsTheRunsOfAnEarlierText) {
  std::mt19937 random(53);
  const std::string first = test::randomBytes(random, kMaxTextLength, "abcdefghijklmnopqrstuvwxyz");
  const std::string second =
      test::randomBytes(random, kMaxTextLength, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  auto prefixes = std::make_unique<NeighbourPrefixes>();
  auto index = std::make_unique<PrefixRunIndex>();
  for (const std::string* text : {&first, &second}) {
    auto instance = makeText(*text);
    ASSERT_TRUE(test::buildIndex(*instance));
    measureNeighbourPrefixes(instance->store, instance->positionTable(), instance->n, *prefixes);
    buildEveryLength(*index, *instance, *prefixes, Filter::kFilled);
  }
  long passed = 0;
  constexpr int kWords = 5000;
  for (int w = 0; w < kWords; ++w) {
    const int length = std::uniform_int_distribution<int>(1, kMaxWordLength)(random);
    const int start = std::uniform_int_distribution<int>(0, kMaxTextLength - length)(random);
    const WordBytes word = wordOf(first.substr(start, length));
    passed += filterPasses(*index, word);
  }
  EXPECT_LT(passed, kWords / 10) << "passed " << passed << " of " << kWords;
}

// The filter is asked from the first word while it stops at least as many
// words as reach the table, and after a window in which it stopped fewer
// rests for kRestWords words, then is asked again; the same in words
// whatever the size of the batches it is told of.
TEST(FilterUse, AsksTheFilterWhileItStopsMostWords) {
  struct Case {
    const char* name;
    long stoppedEighths;  // by the filter, of each batch looked up while it is asked
    long windows;         // words looked up while it is asked, in windows of kWindow
    long restWindows;     // and rests of FilterUse::kRestWords
  };
  const Case cases[] = {
      {"more stopped than looked up: asked throughout", 40, 4, 0},
      {"as many stopped as looked up: asked throughout", 8, 4, 0},
      {"fewer stopped: each window asked is followed by a rest", 7, 3, 2},
      {"none stopped: each window asked is followed by a rest", 0, 2, 2},
  };
  for (const long batch : {8L, 64L}) {
    const long window = FilterUse::kWindow / batch;  // batches
    const long rest = FilterUse::kRestWords / batch;
    for (const Case& c : cases) {
      FilterUse use;
      std::string pattern;  // per window or rest: 'a' asked, 'r' rested
      long asked = 0;
      long rested = 0;
      const long batches = c.windows * window + c.restWindows * rest;
      for (long b = 0; b < batches; ++b) {
        if (use.asking()) {
          if (++asked % window == 0) pattern += 'a';
          for (long s = 0; s < c.stoppedEighths * batch / 8; ++s) use.stopped();
        } else if (++rested % rest == 0) {
          pattern += 'r';
        }
        use.lookedUp(batch);
      }
      const std::string name = std::string(c.name) + ", batches of " + std::to_string(batch);
      std::string expected;
      for (long w = 0; w < c.windows; ++w) expected += w < c.restWindows ? "ar" : "a";
      EXPECT_EQ(pattern, expected) << name;
    }
  }
}

// The estimate that the dictionary pass chooses its search by stays near
// the count of runs on texts of some length; on a text of one letter, whose runs
// lie in its first 16 entries, it is off by more but stays small.
TEST(EstimateRuns, StaysNearTheCountOfRuns) {
  std::mt19937 random(23);
  struct Case {
    const char* name;
    std::string text;
    double within;  // share of the count
  };
  const Case cases[] = {
      {"random a and b", test::randomBytes(random, kMaxTextLength, "ab"), 0.02},
      {"random letters", test::randomBytes(random, 20000, "abcdefghijklmnopqrstuvwxyz"), 0.02},
      {"one letter", std::string(5000, 'a'), 0.5},
  };
  for (const Case& c : cases) {
    const Indexed indexed = indexText(c.text);
    const double runs = static_cast<double>(runsOf(indexed));
    const double estimate = static_cast<double>(estimateRuns(
        indexed.instance->store, indexed.instance->positionTable(), indexed.instance->n));
    EXPECT_NEAR(estimate, runs, runs * c.within) << c.name;
  }
}

// Lines of words, each with its CR LF.
std::string linesOf(const std::vector<std::string>& words) {
  std::string lines;
  for (const std::string& word : words) lines += word + "\r\n";
  return lines;
}

// The bits of the lengths given.
uint32_t lengthBits(std::initializer_list<int> lengths) {
  uint32_t bits = 0;
  for (const int length : lengths) bits |= 1u << length;
  return bits;
}

// The lengths built at once: those whose words to expect, in proportion to
// the first lines, reach 1/64 of their runs, unless the others hold less
// than a quarter of the runs (then all are).
TEST(LengthChoice, BuildsTheLengthsThatTheFirstLinesUse) {
  std::mt19937 random(61);
  const Indexed indexed = indexText(test::vocabularyText(random, 20000, 2000));
  const PrefixRunIndex& index = *indexed.index;
  // Its tables are cut at 8: those of 3, 6 and 7 bytes hold 9,189, 17,439
  // and 18,422 runs, that of 9 only 865.
  ASSERT_EQ(index.cutLength(), 8);
  // Words of 3, 6 and 9 bytes, as of a CJK-like text; a few of 7 bytes.
  std::vector<std::string> multiples;
  for (int w = 0; w < 600; ++w) multiples.push_back(std::string(3 + 3 * (w % 3), 'x'));
  std::vector<std::string> withSevens = multiples;
  withSevens.push_back("abcdefg");
  std::vector<std::string> everyLength;
  for (int w = 0; w < 640; ++w) everyLength.push_back(std::string(1 + w % 16, 'y'));
  const long long sampleBytes = static_cast<long long>(linesOf(multiples).size());
  struct Case {
    const char* name;
    std::string lines;
    long long dictionaryBytes;
    uint32_t lengths;
  };
  const Case cases[] = {
      // And the cut, whose table the words of 9 bytes are looked up in.
      {"lengths 3, 6 and 9", linesOf(multiples), 100 * sampleBytes, lengthBits({3, 6, 8, 9})},
      // 200 words of each length: enough for the tables of 3 and 9 bytes,
      // not for that of 6.
      {"lengths 3, 6 and 9, a small dictionary", linesOf(multiples), sampleBytes,
       lengthBits({3, 8, 9})},
      // One word of 7 bytes in 600 counts when the dictionary is large.
      {"one of 7 bytes", linesOf(withSevens), 100 * sampleBytes, lengthBits({3, 6, 8, 9})},
      {"one of 7 bytes, a large dictionary", linesOf(withSevens), 1000 * sampleBytes,
       lengthBits({3, 6, 7, 8, 9})},
      {"every length", linesOf(everyLength), 100 * sampleBytes, LengthChoice::kAllLengths},
      // The lengths 1 and 2 (26 and 677 runs) left out hold too few runs.
      {"lengths 3 to 16",
       linesOf(std::vector<std::string>(everyLength.begin() + 2, everyLength.begin() + 16)),
       100 * sampleBytes, LengthChoice::kAllLengths},
      // Blanks before a word are skipped, trailing ones kept; a last line
      // without its CR is not counted; empty lines are no words.
      {"blanks and a last line", " \t abc\r\n\r\n\n  def  \r\nabcdefghijk", 1000 * sampleBytes,
       lengthBits({3, 5})},
      {"no line", "abcdefgh", sampleBytes, LengthChoice::kAllLengths},
      {"nothing read ahead", "", sampleBytes, LengthChoice::kAllLengths},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LengthChoice::fromFirstLines(c.lines, c.dictionaryBytes, index), c.lengths) << c.name;
  }
  // Only the first kSampleBytes are looked at.
  std::string late = linesOf(multiples);
  while (late.size() < LengthChoice::kSampleBytes) late += "xxx\r\n";
  late += linesOf(everyLength);
  EXPECT_EQ(LengthChoice::fromFirstLines(late, 1000 * sampleBytes, index),
            lengthBits({3, 6, 8, 9}));
}

// A length left out is built once its words reach 1/64 of its runs.
TEST(LengthChoice, BuildsALengthLeftOutOnceItsWordsAreEnough) {
  std::mt19937 random(67);
  const Indexed indexed = indexText(test::randomBytes(random, 20000, "abcdefghij"));
  const PrefixRunIndex& index = *indexed.index;
  LengthChoice choice;
  for (const int length : {4, 12}) {
    const long enough =
        (index.runsOf(length) + LengthChoice::kRunsPerWord - 1) / LengthChoice::kRunsPerWord;
    ASSERT_GT(enough, 1) << "length " << length;
    for (long w = 1; w < enough; ++w) {
      ASSERT_FALSE(choice.halved(length, index)) << "length " << length << ", word " << w;
    }
    EXPECT_TRUE(choice.halved(length, index)) << "length " << length;
  }
}

// The index is rebuilt in place: a second text's runs replace the first's.
TEST(PrefixRunIndex, ForgetsTheRunsOfAnEarlierText) {
  auto prefixes = std::make_unique<NeighbourPrefixes>();
  auto index = std::make_unique<PrefixRunIndex>();
  auto first = makeText(std::string(3000, 'x') + "abc");
  ASSERT_TRUE(test::buildIndex(*first));
  measureNeighbourPrefixes(first->store, first->positionTable(), first->n, *prefixes);
  buildEveryLength(*index, *first, *prefixes);
  ASSERT_NE(lookUp(*index, wordOf("abc")), 0);

  auto second = makeText("ab");
  ASSERT_TRUE(test::buildIndex(*second));
  measureNeighbourPrefixes(second->store, second->positionTable(), second->n, *prefixes);
  buildEveryLength(*index, *second, *prefixes);
  EXPECT_EQ(lookUp(*index, wordOf("abc")), 0);
  EXPECT_EQ(lookUp(*index, wordOf("xxx")), 0);
  EXPECT_EQ(lookUp(*index, wordOf("ab")), 1);
  EXPECT_EQ(lookUp(*index, wordOf("b")), 2);
}

// A run noted at its first entry ends up set at every position of the run,
// and nowhere else; bits already in the masks stay.
TEST(SpreadRunStarts, SetsEachNotedRunAtAllItsPositions) {
  std::mt19937 random(3);
  for (const std::string& text : sampleTexts(random)) {
    Indexed indexed = indexText(text);
    test::TextTables& instance = *indexed.instance;
    const int n = instance.n;
    auto starts = std::make_unique<RunStarts>();
    std::array<uint16_t, kTableEntries> expected{};
    instance.masks[1] = expected[1] = 0x8000;
    for (int note = 0; note < 40; ++note) {
      const int length = std::uniform_int_distribution<int>(1, kMaxWordLength)(random);
      int first = std::uniform_int_distribution<int>(1, n)(random);
      while (indexed.prefixes->length[first] >= length) --first;
      starts->bits[instance.positions[first]] |= static_cast<uint16_t>(1u << (length - 1));
      for (int k = first; k <= n && (k == first || indexed.prefixes->length[k] >= length); ++k) {
        expected[instance.positions[k]] |= static_cast<uint16_t>(1u << (length - 1));
      }
    }
    spreadRunStarts(n, instance.positionTable(), *indexed.prefixes, *starts,
                    instance.occurrenceMasks());
    ASSERT_EQ(instance.masks, expected) << "n = " << n;
  }
}

}  // namespace
}  // namespace segcheck
