// segcheck-cms's standard error as CMS reads it. CMS decodes the first line
// as UTF-8 and takes it as the contestant's message; it refuses a line that
// is not valid UTF-8 or holds a code point in U+0000..U+0008,
// U+000A..U+001F or U+007F..U+00BF ("Invalid character in outcome"), and
// the evaluation then fails on the judge's side. Every later line is a
// command: "ADMIN_MESSAGE: TEXT", under the same rule, is shown to the
// admins; any other line is dropped. Whatever the answer, the instance or
// the file names hold, the whole of standard error must pass that rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/process.h"
#include "textio/byte_display.h"

namespace segcheck::test {
namespace {

// Decodes `line` as strict UTF-8 (shortest forms only, no surrogates,
// nothing above U+10FFFF), as Python's bytes.decode("utf-8") does; nullopt
// when it is not valid.
std::optional<std::vector<uint32_t>> decodeUtf8(const std::string& line) {
  std::vector<uint32_t> points;
  for (std::size_t at = 0; at < line.size();) {
    const auto lead = static_cast<uint8_t>(line[at]);
    int length = 0;
    uint32_t point = 0;
    if (lead < 0x80) {
      length = 1, point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, point = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (at + length > line.size()) return std::nullopt;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(line[at + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      point = (point << 6) | (next & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kLeast[length] || point > 0x10FFFF) return std::nullopt;
    if (point >= 0xD800 && point <= 0xDFFF) return std::nullopt;
    points.push_back(point);
    at += length;
  }
  return points;
}

// CMS's rule for one line (without its LF): empty when CMS takes it, else
// why not.
std::string cmsRefuses(const std::string& line) {
  const auto points = decodeUtf8(line);
  if (!points) return "not valid UTF-8";
  for (const uint32_t p : *points) {
    if (p <= 0x08 || (p >= 0x0A && p <= 0x1F) || (p >= 0x7F && p <= 0xBF)) {
      return "code point " + std::to_string(p);
    }
  }
  return "";
}

// The whole standard error of a comparator run: LF-ended lines, the first
// the message, each later one an ADMIN_MESSAGE, every one within the rule.
std::string cmsStandardErrorProblem(const std::string& standardError) {
  if (standardError.empty() || !standardError.ends_with('\n')) return "no LF-ended first line";
  std::size_t begin = 0;
  for (int number = 1; begin < standardError.size(); ++number) {
    const std::size_t end = standardError.find('\n', begin);
    const std::string line = standardError.substr(begin, end - begin);
    begin = end + 1;
    if (number > 1 && !line.starts_with("ADMIN_MESSAGE: ")) {
      return "line " + std::to_string(number) + " is no ADMIN_MESSAGE";
    }
    const std::string refused = cmsRefuses(line);
    if (!refused.empty()) return "line " + std::to_string(number) + ": " + refused;
  }
  return "";
}

TEST(CmsRuleTest, RefusesWhatCmsRefuses) {
  EXPECT_EQ(cmsRefuses("Cuvantul : \xc4\x83\xc8\x99 nu exista \xe4\xb8\xad \xf0\x9d\x94\xb8\t%"),
            "");
  EXPECT_EQ(cmsRefuses("\xc2\xa7"), "code point 167");
  EXPECT_EQ(cmsRefuses("\xc2\xbf"), "code point 191");
  EXPECT_EQ(cmsRefuses("\xc3\x80"), "");
  EXPECT_EQ(cmsRefuses("\x7f"), "code point 127");
  EXPECT_EQ(cmsRefuses("\r"), "code point 13");
  EXPECT_EQ(cmsRefuses(std::string(1, '\0')), "code point 0");
  EXPECT_EQ(cmsRefuses("\xc0\xaf"), "not valid UTF-8");
  EXPECT_EQ(cmsRefuses("\xed\xa0\x80"), "not valid UTF-8");
  EXPECT_EQ(cmsRefuses("\xf4\x90\x80\x80"), "not valid UTF-8");
  EXPECT_EQ(cmsRefuses("\xc4"), "not valid UTF-8");
  EXPECT_EQ(cmsStandardErrorProblem("a\nADMIN_MESSAGE: b\n"), "");
  EXPECT_EQ(cmsStandardErrorProblem("a\nb\n"), "line 2 is no ADMIN_MESSAGE");
  EXPECT_EQ(cmsStandardErrorProblem("a"), "no LF-ended first line");
}

struct CmsRun {
  int exitStatus;
  std::string standardOutput;
  std::string standardError;
};

// One comparator run; nullopt for the contestant's file: it does not exist.
CmsRun runCms(const std::string& instance, const std::string& jury,
              const std::optional<std::string>& contestant,
              const std::string& juryName = "jury.txt") {
  ScratchDir dir;
  const std::string output = contestant ? dir.write("out.txt", *contestant) : dir.file("out.txt");
  const ProcessResult run = runProcess(
      toolPath("segcheck-cms"), {dir.write("in.txt", instance), dir.write(juryName, jury), output});
  std::string standardError = run.standardError;
  // The scratch folder's name is not the case's.
  for (std::size_t at; (at = standardError.find(dir.path())) != std::string::npos;) {
    standardError.replace(at, dir.path().size(), "{dir}");
  }
  return {run.exitStatus, run.standardOutput, standardError};
}

std::string instanceOf(const std::string& text, const std::vector<std::string>& words) {
  std::string instance = text + ".\r\n";
  for (const std::string& word : words) instance += word + "\r\n";
  return instance;
}

// A rejection: score 0.0, exit status 0, and a standard error CMS takes.
void expectRejectedWithinTheRule(const CmsRun& run) {
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardOutput, "0.0\n");
  EXPECT_EQ(cmsStandardErrorProblem(run.standardError), "") << displayBytes(run.standardError);
}

const std::string kAbc = instanceOf("abc", {"a", "b", "c", "ab", "bc"});

TEST(CmsFeedbackTest, EveryByteAsTheFirstWrongAnswerByte) {
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    SCOPED_TRACE("answer byte " + std::to_string(b));
    // 'a' is wrong only where the text has another byte.
    const std::string answer = byte == 'a' ? "aac." : std::string(1, byte) + "bc.";
    expectRejectedWithinTheRule(runCms(kAbc, "a bc.", answer));
  }
}

TEST(CmsFeedbackTest, EveryByteAsATextByte) {
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    SCOPED_TRACE("text byte " + std::to_string(b));
    const std::string word = std::string("x") + byte;
    const CmsRun run = runCms(instanceOf(word, {word}), word + ".", byte == 'z' ? "xy." : "xz.");
    // CR and 26 end the text's line or the instance; a space or "." in the
    // text cannot be spelled: the jury answer is refused, a judge-side
    // failure, and its reason is within the rule too.
    if (byte == '\r' || byte == '\x1a' || byte == ' ' || byte == '.') {
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.standardOutput, "");
      EXPECT_TRUE(run.standardError.starts_with("segcheck-cms: ")) << run.standardError;
      EXPECT_EQ(cmsStandardErrorProblem(run.standardError), "") << displayBytes(run.standardError);
      continue;
    }
    expectRejectedWithinTheRule(run);
  }
}

// U+0080..U+00BF, the C1 controls and the Latin-1 signs, in an answer word
// that is not in the dictionary: the message holds the word, escaped.
TEST(CmsFeedbackTest, EveryLatin1SignAndC1ControlInAWord) {
  for (int second = 0x80; second <= 0xBF; ++second) {
    const std::string sign = std::string("\xc2") + static_cast<char>(second);
    const std::string shown = "\\xc2\\x" + std::string(1, "0123456789abcdef"[second >> 4]) +
                              "0123456789abcdef"[second & 15];
    SCOPED_TRACE(shown);
    const CmsRun run = runCms(instanceOf(sign + "b", {sign, "b"}), sign + " b.", sign + "b.");
    expectRejectedWithinTheRule(run);
    EXPECT_EQ(run.standardError, "Cuvantul : " + shown +
                                     "b nu exista in dictionar\n"
                                     "ADMIN_MESSAGE: at answer byte 1 (word 1), text byte 1: |" +
                                     shown + "b|.\n");
  }
}

struct ExactCase {
  const char* name;
  std::string instance;
  std::string jury;
  std::optional<std::string> contestant;
  int exitStatus;
  std::string standardOutput;
  std::string standardError;
  std::string juryName = "jury.txt";
};

// "\xc2\xa7" is the section sign, "\xc2\xab" and "\xc2\xbb" the guillemets,
// "\xc2\xa9" the copyright sign, "\xf0\x9d\x94\xb8" the letter double-struck
// A (four bytes), "\xc4\x83" a-breve.
const std::vector<ExactCase> kExactCases = {
    {"section sign in a word",
     instanceOf("\xc2\xa7"
                "1\xc2\xab"
                "ab\xc2\xbb\xc2\xa9",
                {"\xc2\xa7"
                 "1",
                 "\xc2\xab", "ab", "\xc2\xbb", "\xc2\xa9"}),
     "\xc2\xa7"
     "1 \xc2\xab ab \xc2\xbb \xc2\xa9.",
     "\xc2\xa7"
     "1 \xc2\xab ab \xc2\xbb \xc2\xa9.",
     0, "1.0\n", "translate:success\n"},
    {"section sign in a word, not least",
     instanceOf("\xc2\xa7"
                "1\xc2\xab"
                "ab\xc2\xbb\xc2\xa9",
                {"\xc2\xa7"
                 "1",
                 "\xc2\xab", "ab", "\xc2\xbb", "\xc2\xa9", "a", "b"}),
     "\xc2\xa7"
     "1 \xc2\xab ab \xc2\xbb \xc2\xa9.",
     "\xc2\xa7"
     "1 \xc2\xab a b \xc2\xbb \xc2\xa9.",
     0, "0.0\n",
     "Numarul de cuvinte nu e minim \n"
     "ADMIN_MESSAGE: at answer byte 17 (after word 6), the closing \".\"; the answer uses 6 words "
     "where 5 are enough\n"},
    {"section sign in an unknown word",
     instanceOf("\xc2\xa7"
                "1\xc2\xab"
                "ab\xc2\xbb\xc2\xa9",
                {"\xc2\xa7", "1", "\xc2\xab", "ab", "\xc2\xbb", "\xc2\xa9"}),
     "\xc2\xa7 1 \xc2\xab ab \xc2\xbb \xc2\xa9.",
     "\xc2\xa7"
     "1 \xc2\xab ab \xc2\xbb \xc2\xa9.",
     0, "0.0\n",
     "Cuvantul : \\xc2\\xa71 nu exista in dictionar\n"
     "ADMIN_MESSAGE: at answer byte 1 (word 1), text byte 1: |\\xc2\\xa71|\\xc2\\xab"
     "ab\\xc2\\xbb\\xc2\\xa9.\n"},
    {"four-byte letter and a-breve pass as they are",
     instanceOf("\xf0\x9d\x94\xb8\xc4\x83", {"\xf0\x9d\x94\xb8", "\xc4\x83"}),
     "\xf0\x9d\x94\xb8 \xc4\x83.", "\xf0\x9d\x94\xb8\xc4\x83.", 0, "0.0\n",
     "Cuvantul : \xf0\x9d\x94\xb8\xc4\x83 nu exista in dictionar\n"
     "ADMIN_MESSAGE: at answer byte 1 (word 1), text byte 1: |\xf0\x9d\x94\xb8\xc4\x83|.\n"},
    {"percent sign", instanceOf("a%", {"a%"}), "a%.", "ab.", 0, "0.0\n",
     "Caracter incorect : \"b\" in loc de \"%\"\n"
     "ADMIN_MESSAGE: at answer byte 2 (word 1), text byte 2: a|%|.\n"},
    {"missing answer", kAbc, "a bc.", std::nullopt, 0, "0.0\n", "Nu exista fisier de iesire\n"},
    {"wrong jury answer, a sign in its name", kAbc, "a b c.", "a bc.", 1, "",
     "segcheck-cms: the checker rejects the jury answer '{dir}/jury\\xc2\\xa7.txt' on the instance "
     "'{dir}/in.txt': Numarul de cuvinte nu e minim \n",
     "jury\xc2\xa7.txt"},
};

TEST(CmsFeedbackTest, ExactBytesOfEachCase) {
  for (const ExactCase& c : kExactCases) {
    SCOPED_TRACE(c.name);
    const CmsRun run = runCms(c.instance, c.jury, c.contestant, c.juryName);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.standardOutput, c.standardOutput);
    EXPECT_EQ(displayBytes(run.standardError), displayBytes(c.standardError));
    EXPECT_EQ(cmsStandardErrorProblem(run.standardError), "");
  }
}

TEST(CmsFeedbackTest, AMegabyteOfRandomBytes) {
  std::mt19937 random(19);
  for (int round = 0; round < 4; ++round) {
    std::string answer(1 << 20, '\0');
    for (char& byte : answer) byte = static_cast<char>(random() & 0xFF);
    // Rounds 2 and 3 begin right, so that the fault falls further in.
    if (round >= 2) answer.replace(0, 2, "a ");
    SCOPED_TRACE("round " + std::to_string(round));
    expectRejectedWithinTheRule(runCms(kAbc, "a bc.", answer));
  }
}

}  // namespace
}  // namespace segcheck::test
