#include "tools/word_list_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace segcheck {
namespace {

std::vector<std::string> keptWords(const WordCollection& collection) {
  std::vector<std::string> words;
  for (const ShortWord& word : collection.words) words.emplace_back(word.view());
  return words;
}

struct ListCase {
  const char* name;
  std::string fileName;
  std::string bytes;
  WordListOptions options;
  std::vector<std::string> kept;
  long lines;
  long emptyLines = 0;
  bool hunspell = false;
  long flagsStripped = 0;
  // Dropped counts: too long, unfit byte, not letters.
  std::array<long, 3> dropped = {0, 0, 0};
};

const ListCase kListCases[] = {
    {.name = "LF lines",
     .fileName = "w.txt",
     .bytes = "the\ncat\nsat\n",
     .options = {},
     .kept = {"the", "cat", "sat"},
     .lines = 3},
    {.name = "CR LF lines, no line end at the end",
     .fileName = "w.txt",
     .bytes = "the\r\ncat\r\nsat",
     .options = {},
     .kept = {"the", "cat", "sat"},
     .lines = 3},
    {.name = "blanks trimmed, empty lines skipped",
     .fileName = "w.txt",
     .bytes = "  the\t\r\n\r\n \t \ncat  \n",
     .options = {},
     .kept = {"the", "cat"},
     .lines = 4,
     .emptyLines = 2},
    {.name = "every byte segcheck skips before a word: NUL, VT, byte 1",
     .fileName = "w.txt",
     .bytes = std::string("\0the\n\vcat\n\x01sat\n\x01\x1f\n\x7fon\x0b\n", 23),
     .options = {},
     .kept = {"the", "cat", "sat", "\x7fon\x0b"},
     .lines = 5,
     .emptyLines = 1},
    {.name = "16 bytes kept, 17 dropped; 9 letters in 18 bytes dropped",
     .fileName = "w.txt",
     .bytes = "abcdefghijklmnop\nabcdefghijklmnopq\nșșșșșșșșș\nșșșșșșșș\n",
     .options = {},
     .kept = {"abcdefghijklmnop", "șșșșșșșș"},
     .lines = 4,
     .dropped = {2, 0, 0}},
    {.name = "bytes no text holds",
     .fileName = "w.txt",
     .bytes = "a b\nend.\nx\ry\nz\x1a\nok\n",
     .options = {},
     .kept = {"ok"},
     .lines = 5,
     .dropped = {0, 4, 0}},
    {.name = "hunspell recognised by name and count line",
     .fileName = "ro.dic",
     .bytes = "4\nabur/AB\nabil\nc\\/d/X\nmasă\tpo:noun\n",
     .options = {},
     .kept = {"abur", "abil", "c/d", "masă"},
     .lines = 5,
     .hunspell = true,
     .flagsStripped = 3},
    {.name = "a .dic without a count line is a plain list",
     .fileName = "x.dic",
     .bytes = "abur/AB\n",
     .options = {},
     .kept = {"abur/AB"},
     .lines = 1},
    {.name = "a count line without the .dic name is a word",
     .fileName = "x.txt",
     .bytes = "12\nab\n",
     .options = {},
     .kept = {"12", "ab"},
     .lines = 2},
    {.name = "hunspell when asked",
     .fileName = "x.txt",
     .bytes = "2\r\nab/Z\r\n/X\r\n",
     .options = {.hunspell = true, .lower = false, .lettersOnly = false},
     .kept = {"ab"},
     .lines = 3,
     .emptyLines = 1,
     .hunspell = true,
     .flagsStripped = 2},
    {.name = "lower-cased",
     .fileName = "w.txt",
     .bytes = "Ștefan\nARAD\n",
     .options = {.hunspell = false, .lower = true, .lettersOnly = false},
     .kept = {"ștefan", "arad"},
     .lines = 2},
    {.name = "letters only",
     .fileName = "w.txt",
     .bytes = "dintr-o\nl'am\nab\nx2\n",
     .options = {.hunspell = false, .lower = false, .lettersOnly = true},
     .kept = {"ab"},
     .lines = 4,
     .dropped = {0, 0, 3}},
};

TEST(ReadWordListTest, Lists) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.name);
    WordCollection collection;
    readWordList(c.fileName, c.bytes, c.options, collection);
    EXPECT_EQ(keptWords(collection), c.kept);
    ASSERT_EQ(collection.lists.size(), 1u);
    const WordListSummary& list = collection.lists[0];
    EXPECT_EQ(list.name, c.fileName);
    EXPECT_EQ(list.lines, c.lines);
    EXPECT_EQ(list.emptyLines, c.emptyLines);
    EXPECT_EQ(list.readAsHunspell, c.hunspell);
    EXPECT_EQ(list.flagsStripped, c.flagsStripped);
    EXPECT_EQ(collection.dropped(WordDrop::kTooLong).count, c.dropped[0]);
    EXPECT_EQ(collection.dropped(WordDrop::kUnfitByte).count, c.dropped[1]);
    EXPECT_EQ(collection.dropped(WordDrop::kNotLetters).count, c.dropped[2]);
  }
}

TEST(ReadWordListTest, ByteOrderMarkDroppedAndOtherEncodingsCounted) {
  WordCollection collection;
  // A list saved with a byte-order mark; then one in ISO-8859-2 (0xBA is ş).
  readWordList("bom.txt", "\xEF\xBB\xBFthe\r\ncat\r\n", {}, collection);
  readWordList("latin2.txt", "\272tiin\276a\nabc\n", {}, collection);
  EXPECT_EQ(keptWords(collection),
            (std::vector<std::string>{"the", "cat", "\272tiin\276a", "abc"}));
  EXPECT_TRUE(collection.lists[0].byteOrderMarkDropped);
  EXPECT_EQ(collection.lists[0].notUtf8Words, 0);
  EXPECT_FALSE(collection.lists[1].byteOrderMarkDropped);
  EXPECT_EQ(collection.lists[1].notUtf8Words, 1);
}

TEST(ReadWordListTest, ByteOrderMarkBeforeACountLine) {
  WordCollection collection;
  readWordList("ro.dic",
               "\xEF\xBB\xBF"
               "2\nab/X\ncd\n",
               {}, collection);
  EXPECT_TRUE(collection.lists[0].readAsHunspell);
  EXPECT_EQ(keptWords(collection), (std::vector<std::string>{"ab", "cd"}));
}

TEST(ReadWordListTest, CountLineIsKept) {
  WordCollection collection;
  readWordList("ro.dic", "180887\nab\n", {}, collection);
  EXPECT_EQ(collection.lists[0].countLine, "180887");
}

TEST(ReadWordListTest, LongWordExamplesAreTheFirstThree) {
  WordCollection collection;
  readWordList(
      "w.txt",
      "aaaaaaaaaaaaaaaaa1\naaaaaaaaaaaaaaaaa2\nok\naaaaaaaaaaaaaaaaa3\naaaaaaaaaaaaaaaaa4\n", {},
      collection);
  const DropTally& tooLong = collection.dropped(WordDrop::kTooLong);
  EXPECT_EQ(tooLong.count, 4);
  EXPECT_EQ(tooLong.examples, (std::vector<std::string>{"aaaaaaaaaaaaaaaaa1", "aaaaaaaaaaaaaaaaa2",
                                                        "aaaaaaaaaaaaaaaaa3"}));
}

TEST(DropRepeatedWordsTest, MergedListsKeepTheFirstOfEachWord) {
  WordCollection collection;
  readWordList("a.txt", "the\ncat\nthe\nsat\n", {}, collection);
  readWordList("b.txt", "sat\ndog\ncat\nthe\nmat\n", {}, collection);
  dropRepeatedWords(collection);
  EXPECT_EQ(keptWords(collection), (std::vector<std::string>{"the", "cat", "sat", "dog", "mat"}));
  const DropTally& repeated = collection.dropped(WordDrop::kRepeated);
  EXPECT_EQ(repeated.count, 4);
  // In reading order: a.txt's second "the", then b.txt's "sat" and "cat".
  EXPECT_EQ(repeated.examples, (std::vector<std::string>{"the", "sat", "cat"}));
  EXPECT_EQ(collection.wordsRead(), 9);
  EXPECT_EQ(collection.lists.size(), 2u);
}

TEST(DropRepeatedWordsTest, LowerCasingMakesRepeats) {
  WordCollection collection;
  readWordList("a.txt", "Arad\narad\nARAD\n",
               {.hunspell = false, .lower = true, .lettersOnly = false}, collection);
  dropRepeatedWords(collection);
  EXPECT_EQ(keptWords(collection), std::vector<std::string>{"arad"});
  EXPECT_EQ(collection.dropped(WordDrop::kRepeated).count, 2);
}

TEST(DropRepeatedWordsTest, PrefixesAreNoRepeats) {
  WordCollection collection;
  readWordList("a.txt", "ab\na\nabc\nab\n", {}, collection);
  dropRepeatedWords(collection);
  EXPECT_EQ(keptWords(collection), (std::vector<std::string>{"ab", "a", "abc"}));
}

// Frequency lists: "word freq tag", fields separated by runs of spaces and
// tabs; a line without the field is skipped and counted.
TEST(ReadWordListTest, FieldOfEachLine) {
  const std::string list = "\xe4\xb8\x80 217830 m\n  de\t\t12 p \nlone\n\n";
  for (const auto& [field, kept, without] :
       std::vector<std::tuple<int, std::vector<std::string>, long>>{
           {1, {"\xe4\xb8\x80", "de", "lone"}, 0},
           {2, {"217830", "12"}, 1},
           {3, {"m", "p"}, 1},
           {4, {}, 3}}) {
    WordCollection collection;
    readWordList("dict.txt", list, {.field = field}, collection);
    EXPECT_EQ(keptWords(collection), kept) << field;
    EXPECT_EQ(collection.lists[0].withoutField, without) << field;
    EXPECT_EQ(collection.lists[0].emptyLines, 1) << field;
  }
}

TEST(CountSCommaLettersTest, CedillaAndCommaBelowApart) {
  const SCommaCount count =
      countSCommaLetters("\xc5\x9f\xc5\xa3\xc5\x9e\xc5\xa2 \xc8\x99\xc8\x9b s t \xc8\x98");
  EXPECT_EQ(count.cedilla, 4);
  EXPECT_EQ(count.commaBelow, 3);
}

}  // namespace
}  // namespace segcheck
