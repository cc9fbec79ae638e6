// segmake run as a setter runs it, on the small files of tests/toolkit/fixtures/:
// the exit status, the summary on standard error and the instance written,
// byte for byte; then every instance it writes goes through segvalidate
// (no error), segsolve and segcheck (which accepts segsolve's answer).

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/checker_case.h"
#include "support/process.h"

namespace segcheck::test {
namespace {

const char* const kFixtures[] = {
    "bom_crlf_text.txt", "ro_words.txt",       "upper_punct_text.txt",
    "ro_small.dic",      "list_a.txt",         "list_b.txt",
    "cat_text.txt",      "full_stop_text.txt", "blank_bytes_words.txt",
};

std::string fixture(const std::string& name) {
  const std::optional<std::string> bytes =
      readFile(std::string(SEGCHECK_SOURCE_DIR) + "/tests/toolkit/fixtures/" + name);
  if (!bytes) ADD_FAILURE() << "no fixture " << name;
  return bytes.value_or("");
}

struct MakeCase {
  const char* name;
  std::vector<std::string> arguments;
  // Files written into the scratch directory beside the fixtures.
  std::map<std::string, std::string> files = {};
  int exitStatus = 0;
  std::string standardError;
  // The content of {dir}/out.in afterwards; nullopt: absent.
  std::optional<std::string> instance;
  // segsolve's answer to the instance, when one is written.
  std::string answer = "";
};

void PrintTo(const MakeCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<MakeCase> kMakeCases = {
    {.name = "UTF-8 text with a byte-order mark and CR LF lines",
     .arguments = {"bom_crlf_text.txt", "ro_words.txt", "-o", "out.in"},
     .standardError = "segmake: text 'bom_crlf_text.txt': 22 bytes read; UTF-8 byte-order mark "
                      "dropped; 3 line ends removed\n"
                      "segmake: text: 13 bytes, 12 letters\n"
                      "segmake: word list 'ro_words.txt': 5 lines\n"
                      "segmake: words: 5 words read, 5 kept\n"
                      "segmake: the text has a segmentation: least word count 3\n"
                      "segmake: instance written to 'out.in': 46 bytes, 6 lines\n",
     .instance = lines({"ceașcadeceai.", "ceașca", "ceaș", "ca", "de", "ceai"}),
     .answer = "ceașca de ceai.\r\n"},
    {.name = "upper case and punctuation with the options, hunspell list",
     .arguments = {"--lower", "--letters-only", "upper_punct_text.txt", "ro_small.dic", "-o",
                   "out.in"},
     .standardError =
         "segmake: text 'upper_punct_text.txt': 51 bytes read; 2 line ends removed; 3 letters "
         "lower-cased; 21 non-letter characters (23 bytes) dropped\n"
         "segmake: text: 26 bytes, 25 letters\n"
         "segmake: word list 'ro_small.dic': 10 lines, read as hunspell .dic: count line '9' "
         "skipped, /FLAGS stripped from 4 words\n"
         "segmake: words: 9 words read, 8 kept; dropped: 1 holding what --letters-only drops "
         "(e.g. 'dintr-o')\n"
         "segmake: the text has a segmentation: least word count 7\n"
         "segmake: instance written to 'out.in': 76 bytes, 9 lines\n",
     .instance = lines({"ștefancelmareadomnitdeani.", "ștefan", "cel", "mare", "a", "domni",
                        "domnit", "de", "ani"}),
     .answer = "ștefan cel mare a domnit de ani.\r\n"},
    {.name = "--hunspell reads a plain list as .dic: its first word is taken for the count line",
     .arguments = {"--hunspell", "cat_text.txt", "list_b.txt", "-o", "out.in"},
     .standardError = "segmake: text 'cat_text.txt': 18 bytes read; 1 line end removed\n"
                      "segmake: text: 17 bytes, 17 letters\n"
                      "segmake: word list 'list_b.txt': 7 lines, read as hunspell .dic: count "
                      "line 'cat' skipped, /FLAGS stripped from 0 words\n"
                      "segmake: words: 6 words read, 4 kept; dropped: 2 over 16 bytes, which "
                      "segcheck never finds (e.g. 'transfăgărășanul' 16 letters but 20 bytes in "
                      "UTF-8, 'transfăgărășanului' 18 letters but 22 bytes in UTF-8)\n"
                      "segmake: NO SEGMENTATION: the dictionary words cannot spell the text (the "
                      "longest beginning they spell has 3 bytes); the accepted answer is '0'\n"
                      "segmake: instance written to 'out.in': 39 bytes, 5 lines\n",
     .instance = lines({"thecatsatonthemat.", "mat", "on", "sat", "the"}),
     .answer = "0\r\n"},
    {.name = "merged lists with repeats, long words and blanks",
     .arguments = {"cat_text.txt", "list_a.txt", "list_b.txt", "-o", "out.in"},
     .standardError =
         "segmake: text 'cat_text.txt': 18 bytes read; 1 line end removed\n"
         "segmake: text: 17 bytes, 17 letters\n"
         "segmake: word list 'list_a.txt': 7 lines; 1 empty line skipped\n"
         "segmake: word list 'list_b.txt': 7 lines\n"
         "segmake: words: 13 words read, 5 kept; dropped: 3 over 16 bytes, which segcheck never "
         "finds (e.g. 'supercalifragilistic' 20 bytes, 'transfăgărășanul' 16 letters but 20 bytes "
         "in UTF-8, 'transfăgărășanului' 18 letters but 22 bytes in UTF-8); 5 repeated (e.g. "
         "'the', 'cat', 'mat', ...)\n"
         "segmake: the text has a segmentation: least word count 6\n"
         "segmake: instance written to 'out.in': 44 bytes, 6 lines\n",
     .instance = lines({"thecatsatonthemat.", "the", "cat", "sat", "mat", "on"}),
     .answer = "the cat sat on the mat.\r\n"},
    {.name = "instance on standard output",
     .arguments = {"cat_text.txt", "list_b.txt"},
     .standardError = "segmake: text 'cat_text.txt': 18 bytes read; 1 line end removed\n"
                      "segmake: text: 17 bytes, 17 letters\n"
                      "segmake: word list 'list_b.txt': 7 lines\n"
                      "segmake: words: 7 words read, 5 kept; dropped: 2 over 16 bytes, which "
                      "segcheck never finds (e.g. 'transfăgărășanul' 16 letters but 20 bytes in "
                      "UTF-8, 'transfăgărășanului' 18 letters but 22 bytes in UTF-8)\n"
                      "segmake: the text has a segmentation: least word count 6\n"
                      "segmake: instance written to standard output: 44 bytes, 6 lines\n",
     .instance = std::nullopt},
    {.name = "a '.' after clean-up: refused, nothing written",
     .arguments = {"full_stop_text.txt", "list_a.txt", "-o", "out.in"},
     .exitStatus = 1,
     .standardError = "segmake: text 'full_stop_text.txt': 9 bytes read; 1 line end removed\n"
                      "segmake: text: 7 bytes, 7 letters\n"
                      "segmake: refused, nothing written: a '.' at byte 7 of the text (after "
                      "clean-up): an answer ends at its '.', so no answer can spell it "
                      "(--letters-only drops it)\n",
     .instance = std::nullopt},
    {.name = "a '.' dropped by --letters-only",
     .arguments = {"--letters-only", "full_stop_text.txt", "list_a.txt", "-o", "out.in"},
     .standardError = "segmake: text 'full_stop_text.txt': 9 bytes read; 1 line end removed; 1 "
                      "non-letter character (1 byte) dropped\n"
                      "segmake: text: 6 bytes, 6 letters\n"
                      "segmake: word list 'list_a.txt': 7 lines; 1 empty line skipped\n"
                      "segmake: words: 6 words read, 4 kept; dropped: 1 over 16 bytes, which "
                      "segcheck never finds (e.g. 'supercalifragilistic' 20 bytes); 1 repeated "
                      "(e.g. 'the')\n"
                      "segmake: the text has a segmentation: least word count 2\n"
                      "segmake: instance written to 'out.in': 29 bytes, 5 lines\n",
     .instance = lines({"thecat.", "the", "cat", "sat", "mat"}),
     .answer = "the cat.\r\n"},
    {.name = "spaces without --letters-only: refused",
     .arguments = {"t.txt", "list_a.txt", "-o", "out.in"},
     .files = {{"t.txt", "the cat\n"}},
     .exitStatus = 1,
     .standardError = "segmake: text 't.txt': 8 bytes read; 1 line end removed\n"
                      "segmake: text: 7 bytes, 7 letters\n"
                      "segmake: refused, nothing written: a space at byte 4 of the text (after "
                      "clean-up): an answer separates its words with spaces, so no answer can "
                      "spell it (--letters-only drops spaces)\n",
     .instance = std::nullopt},
    {.name = "byte 26 in the text: refused",
     .arguments = {"t.txt", "list_a.txt", "-o", "out.in"},
     .files = {{"t.txt", "the\x1a"}},
     .exitStatus = 1,
     .standardError = "segmake: text 't.txt': 4 bytes read\n"
                      "segmake: text: 4 bytes, 4 letters\n"
                      "segmake: refused, nothing written: the byte 26 at byte 4 of the text "
                      "(after clean-up): segcheck reads it as the end of the file\n",
     .instance = std::nullopt},
    {.name = "32,049 bytes of diacritics are 16,024 letters and a half: cut before the last",
     .arguments = {"--max-bytes=32049", "t.txt", "w.txt", "-o", "out.in"},
     .files = {{"t.txt",
                [] {
                  std::string text;
                  for (int k = 0; k < 16025; ++k) text += "ș";
                  return text;
                }()},
               {"w.txt", "ș\n"}},
     .standardError = "segmake: text 't.txt': 32050 bytes read; 2 bytes cut off the end by "
                      "--max-bytes\n"
                      "segmake: text: 32048 bytes, 16024 letters\n"
                      "segmake: word list 'w.txt': 1 line\n"
                      "segmake: words: 1 word read, 1 kept\n"
                      "segmake: the text has a segmentation: least word count 16024\n"
                      "segmake: instance written to 'out.in': 32055 bytes, 2 lines\n",
     .instance =
         [] {
           std::string text;
           for (int k = 0; k < 16024; ++k) text += "ș";
           return lines({text + ".", "ș"});
         }(),
     .answer =
         [] {
           std::string answer;
           for (int k = 0; k < 16024; ++k) answer += k == 0 ? "ș" : " ș";
           return answer + ".\r\n";
         }()},
    {.name = "a text too long after clean-up: refused",
     .arguments = {"--lower", "t.txt", "list_a.txt", "-o", "out.in"},
     .files = {{"t.txt", std::string(32049, 'A') + "\r\nA\r\n"}},
     .exitStatus = 1,
     .standardError = "segmake: text 't.txt': 32054 bytes read; 2 line ends removed; 32050 "
                      "letters lower-cased\n"
                      "segmake: text: 32050 bytes, 32050 letters\n"
                      "segmake: refused, nothing written: the text holds 32050 bytes (32050 "
                      "letters) after clean-up; segcheck takes at most 32049 bytes, and a UTF-8 "
                      "letter may take 2 bytes or more: cut it with --max-bytes 32049\n",
     .instance = std::nullopt},
    {.name = "a text of exactly 32,049 bytes",
     .arguments = {"t.txt", "w.txt", "-o", "out.in"},
     .files = {{"t.txt", std::string(32049, 'a')}, {"w.txt", "aaaaaaaaaaaaaaaa\na\n"}},
     .standardError = "segmake: text 't.txt': 32049 bytes read\n"
                      "segmake: text: 32049 bytes, 32049 letters\n"
                      "segmake: word list 'w.txt': 2 lines\n"
                      "segmake: words: 2 words read, 2 kept\n"
                      "segmake: the text has a segmentation: least word count 2004\n"
                      "segmake: instance written to 'out.in': 32073 bytes, 3 lines\n",
     .instance = lines({std::string(32049, 'a') + ".", "aaaaaaaaaaaaaaaa", "a"}),
     .answer =
         [] {
           std::string answer = "a";
           for (int k = 0; k < 2003; ++k) answer += " aaaaaaaaaaaaaaaa";
           return answer + ".\r\n";
         }()},
    {.name = "a text that is not UTF-8 is taken as it is",
     .arguments = {"t.txt", "w.txt", "-o", "out.in"},
     .files = {{"t.txt", "\xba\xe3\n"}, {"w.txt", "\xba\n\xe3\n"}},
     .standardError = "segmake: text 't.txt': 3 bytes read; 1 line end removed\n"
                      "segmake: text: 2 bytes, 2 letters (not valid UTF-8: bytes counted as "
                      "letters where invalid)\n"
                      "segmake: word list 'w.txt': 2 lines; 2 words are not valid UTF-8 (is the "
                      "list in another encoding?)\n"
                      "segmake: words: 2 words read, 2 kept\n"
                      "segmake: the text has a segmentation: least word count 2\n"
                      "segmake: instance written to 'out.in': 11 bytes, 3 lines\n",
     .instance = lines({"\xba\xe3.", "\xba", "\xe3"}),
     .answer = "\xba \xe3.\r\n"},
    {.name = "a list with a byte-order mark and one in another encoding",
     .arguments = {"t.txt", "bom.txt", "latin2.txt", "-o", "out.in"},
     .files = {{"t.txt", "thecat"},
               {"bom.txt", "\xEF\xBB\xBFthe\r\ncat\r\n"},
               {"latin2.txt", "\272tiin\276a\nabc\n"}},
     .standardError = "segmake: text 't.txt': 6 bytes read\n"
                      "segmake: text: 6 bytes, 6 letters\n"
                      "segmake: word list 'bom.txt': 2 lines, UTF-8 byte-order mark dropped\n"
                      "segmake: word list 'latin2.txt': 2 lines; 1 word is not valid UTF-8 (is "
                      "the list in another encoding?)\n"
                      "segmake: words: 4 words read, 4 kept\n"
                      "segmake: the text has a segmentation: least word count 2\n"
                      "segmake: instance written to 'out.in': 33 bytes, 5 lines\n",
     .instance = lines({"thecat.", "the", "cat", "\272tiin\276a", "abc"}),
     .answer = "the cat.\r\n"},
    {.name = "NUL, VT and byte 1 before words are skipped, as segcheck skips them",
     .arguments = {"cat_text.txt", "blank_bytes_words.txt", "-o", "out.in"},
     .standardError = "segmake: text 'cat_text.txt': 18 bytes read; 1 line end removed\n"
                      "segmake: text: 17 bytes, 17 letters\n"
                      "segmake: word list 'blank_bytes_words.txt': 7 lines; 1 empty line skipped\n"
                      "segmake: words: 6 words read, 5 kept; dropped: 1 repeated (e.g. 'the')\n"
                      "segmake: the text has a segmentation: least word count 6\n"
                      "segmake: instance written to 'out.in': 44 bytes, 6 lines\n",
     .instance = lines({"thecatsatonthemat.", "the", "cat", "sat", "on", "mat"}),
     .answer = "the cat sat on the mat.\r\n"},
    {.name = "a text emptied by the clean-ups is warned of",
     .arguments = {"--letters-only", "p.txt", "w.txt", "-o", "out.in"},
     .files = {{"p.txt", "!!! ?\n"}, {"w.txt", "a\n"}},
     .standardError = "segmake: text 'p.txt': 6 bytes read; 1 line end removed; 5 non-letter "
                      "characters (5 bytes) dropped\n"
                      "segmake: text: 0 bytes, 0 letters\n"
                      "segmake: warning: the text is empty after the clean-ups: the instance's "
                      "line 1 holds only its closing '.'\n"
                      "segmake: word list 'w.txt': 1 line\n"
                      "segmake: words: 1 word read, 1 kept\n"
                      "segmake: the text has a segmentation: least word count 0\n"
                      "segmake: instance written to 'out.in': 6 bytes, 2 lines\n",
     .instance = lines({".", "a"}),
     .answer = ".\r\n"},
    {.name = "the first field of a frequency list, and s with a cedilla in the text only",
     .arguments = {"--field=1", "t.txt", "freq.txt", "-o", "out.in"},
     .files = {{"t.txt",
                "cea\xc5\x9f"
                "cade\n"},
               {"freq.txt",
                "cea\xc8\x99"
                "ca 12 n\nde 3 p\n"}},
     .standardError =
         "segmake: text 't.txt': 10 bytes read; 1 line end removed\n"
         "segmake: text: 9 bytes, 8 letters\n"
         "segmake: word list 'freq.txt': 2 lines\n"
         "segmake: words: 2 words read, 2 kept\n"
         "segmake: hint: the text writes s and t with a cedilla (U+015E, U+015F, U+0162, U+0163) "
         "and the word lists write them with a comma below (U+0218 to U+021B): the two look alike "
         "but are different letters, so no word holding them matches the text; write both the "
         "same way\n"
         "segmake: NO SEGMENTATION: the dictionary words cannot spell the text (the longest "
         "beginning they spell has 0 bytes); the accepted answer is '0'\n"
         "segmake: instance written to 'out.in': 25 bytes, 3 lines\n",
     .instance = lines({"cea\xc5\x9f"
                        "cade.",
                        "cea\xc8\x99"
                        "ca",
                        "de"}),
     .answer = "0\r\n"},
    {.name = "an instance that cannot be created",
     .arguments = {"cat_text.txt", "list_a.txt", "-o", "nowhere/out.in"},
     .exitStatus = 1,
     .standardError = "segmake: cannot create instance file 'nowhere/out.in': No such file or "
                      "directory\n",
     .instance = std::nullopt},
    {.name = "an instance on a full medium",
     .arguments = {"cat_text.txt", "list_a.txt", "-o", "/dev/full"},
     .exitStatus = 1,
     .standardError = "segmake: cannot write instance file '/dev/full': No space left on device\n",
     .instance = std::nullopt},
    {.name = "a text that cannot be read",
     .arguments = {"missing.txt", "list_a.txt", "-o", "out.in"},
     .exitStatus = 1,
     .standardError = "segmake: cannot open text file 'missing.txt': No such file or directory\n",
     .instance = std::nullopt},
    {.name = "a word list that cannot be read: nothing written",
     .arguments = {"cat_text.txt", "list_a.txt", "missing.txt", "-o", "out.in"},
     .exitStatus = 1,
     .standardError = "segmake: cannot open word list 'missing.txt': No such file or directory\n",
     .instance = std::nullopt},
};

std::string testName(const char* name) {
  std::string id;
  for (const char* c = name; *c; ++c) id += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return id;
}

class MakeTest : public testing::TestWithParam<MakeCase> {};

TEST_P(MakeTest, MakesTheInstance) {
  const MakeCase& c = GetParam();
  const ScratchDir dir;
  for (const char* name : kFixtures) dir.write(name, fixture(name));
  for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
  ProcessOptions options;
  options.workingDirectory = dir.path();
  const ProcessResult made = runProcess(toolPath("segmake"), c.arguments, options);
  EXPECT_EQ(made.exitStatus, c.exitStatus);
  EXPECT_EQ(made.standardError, c.standardError);
  const std::optional<std::string> instance = readFile(dir.file("out.in"));
  EXPECT_EQ(shown(instance), shown(c.instance));
  if (c.exitStatus != 0) {
    EXPECT_EQ(made.standardOutput, "");
    return;
  }
  if (!instance) {
    // Written to standard output: the same bytes a file gets.
    const ProcessResult toFile =
        runProcess(toolPath("segmake"), {c.arguments[0], c.arguments[1], "-o", "file.in"}, options);
    EXPECT_EQ(toFile.exitStatus, 0);
    EXPECT_EQ(shown(made.standardOutput), shown(readFile(dir.file("file.in"))));
    return;
  }
  EXPECT_EQ(made.standardOutput, "");

  // segvalidate finds no error in it.
  const ProcessResult validated = runProcess(toolPath("segvalidate"), {"out.in"}, options);
  EXPECT_EQ(validated.exitStatus, 0) << validated.standardOutput;
  EXPECT_NE(validated.standardOutput.find("; 0 errors, "), std::string::npos)
      << validated.standardOutput;

  // segcheck accepts segsolve's answer to it.
  const ProcessResult solved = runProcess(toolPath("segsolve"), {"out.in", "ans.txt"}, options);
  EXPECT_EQ(solved.exitStatus, 0) << solved.standardError;
  EXPECT_EQ(shown(readFile(dir.file("ans.txt"))), shown(c.answer));
  const ProcessResult judged =
      runProcess(toolPath("segcheck"), {"out.in", "x", "ans.txt", "x", "verdict.txt"}, options);
  EXPECT_EQ(judged.exitStatus, 0);
  EXPECT_EQ(shown(readFile(dir.file("verdict.txt"))), shown(std::string("PCT=10 OK\r\n")));
}

INSTANTIATE_TEST_SUITE_P(Segmake, MakeTest, testing::ValuesIn(kMakeCases),
                         [](const auto& info) { return testName(info.param.name); });

// A refused text leaves an instance written earlier as it was.
TEST(SegmakeRefusal, LeavesAnEarlierInstanceAlone) {
  const ScratchDir dir;
  dir.write("full_stop_text.txt", fixture("full_stop_text.txt"));
  dir.write("list_a.txt", fixture("list_a.txt"));
  dir.write("out.in", "earlier\r\n");
  ProcessOptions options;
  options.workingDirectory = dir.path();
  const ProcessResult made = runProcess(
      toolPath("segmake"), {"full_stop_text.txt", "list_a.txt", "-o", "out.in"}, options);
  EXPECT_EQ(made.exitStatus, 1);
  EXPECT_EQ(readFile(dir.file("out.in")), "earlier\r\n");
}

struct MakeUsageCase {
  std::vector<std::string> arguments;
  std::string firstErrorLine;
};

TEST(SegmakeUsage, WrongUsage) {
  const std::vector<MakeUsageCase> cases = {
      {{}, "segmake: no TEXT named"},
      {{"t.txt"}, "segmake: no WORDLIST named"},
      {{"t.txt", "-o"}, "segmake: option '-o' needs a value"},
      {{"t.txt", "w.txt", "-o", ""}, "segmake: the -o name is empty"},
      {{"t.txt", ""}, "segmake: a file name is empty"},
      {{"--max-bytes=32050", "t.txt", "w.txt"},
       "segmake: --max-bytes takes a number of bytes from 0 to 32049, not '32050'"},
      {{"--max-bytes", "-1", "t.txt", "w.txt"},
       "segmake: --max-bytes takes a number of bytes from 0 to 32049, not '-1'"},
      {{"--max-bytes=", "t.txt", "w.txt"},
       "segmake: --max-bytes takes a number of bytes from 0 to 32049, not ''"},
      {{"--upper", "t.txt", "w.txt"}, "segmake: unknown option '--upper'"},
  };
  for (const MakeUsageCase& c : cases) {
    SCOPED_TRACE(c.firstErrorLine);
    const ProcessResult result = runProcess(toolPath("segmake"), c.arguments);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError.substr(0, result.standardError.find('\n')), c.firstErrorLine);
  }
}

}  // namespace
}  // namespace segcheck::test
