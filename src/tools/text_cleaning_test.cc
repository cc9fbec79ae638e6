#include "tools/text_cleaning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace segcheck {
namespace {

struct LowerCase {
  char32_t upper;
  char32_t lower;  // == upper: left as it is
  const char* what;
};

const LowerCase kLowerCases[] = {
    // ASCII.
    {'A', 'a', "A"},
    {'Z', 'z', "Z"},
    {'a', 'a', "a stays"},
    {'@', '@', "@ (before A)"},
    {'[', '[', "[ (after Z)"},
    {'1', '1', "digit"},
    // Latin-1 Supplement.
    {0xC0, 0xE0, "À"},
    {0xC2, 0xE2, "Â"},
    {0xCE, 0xEE, "Î"},
    {0xD6, 0xF6, "Ö"},
    {0xD7, 0xD7, "× stays"},
    {0xD8, 0xF8, "Ø"},
    {0xDE, 0xFE, "Þ"},
    {0xDF, 0xDF, "ß stays"},
    {0xE0, 0xE0, "à stays"},
    {0xFF, 0xFF, "ÿ stays"},
    {0xB5, 0xB5, "µ stays"},
    // Latin Extended-A.
    {0x100, 0x101, "Ā"},
    {0x102, 0x103, "Ă"},
    {0x103, 0x103, "ă stays"},
    {0x12E, 0x12F, "Į"},
    {0x130, 'i', "İ becomes i"},
    {0x131, 0x131, "ı stays"},
    {0x132, 0x133, "Ĳ"},
    {0x136, 0x137, "Ķ"},
    {0x138, 0x138, "ĸ stays"},
    {0x139, 0x13A, "Ĺ (pairs turn odd)"},
    {0x13A, 0x13A, "ĺ stays"},
    {0x141, 0x142, "Ł"},
    {0x147, 0x148, "Ň"},
    {0x149, 0x149, "ŉ stays"},
    {0x14A, 0x14B, "Ŋ (pairs even again)"},
    {0x150, 0x151, "Ő"},
    {0x15E, 0x15F, "Ş (cedilla)"},
    {0x160, 0x161, "Š"},
    {0x176, 0x177, "Ŷ"},
    {0x178, 0xFF, "Ÿ becomes ÿ"},
    {0x179, 0x17A, "Ź"},
    {0x17D, 0x17E, "Ž"},
    {0x17E, 0x17E, "ž stays"},
    {0x17F, 0x17F, "ſ stays"},
    // Latin Extended-B, the comma-below letters and their neighbours.
    {0x218, 0x219, "Ș"},
    {0x219, 0x219, "ș stays"},
    {0x21A, 0x21B, "Ț"},
    {0x21B, 0x21B, "ț stays"},
    {0x200, 0x201, "Ȁ"},
    {0x220, 0x220, "Ƞ not covered"},
    {0x232, 0x233, "Ȳ"},
    {0x180, 0x180, "ƀ not covered"},
    // Greek and Cyrillic.
    {0x386, 0x3AC, "Ά"},
    {0x38F, 0x3CE, "Ώ"},
    {0x391, 0x3B1, "Α"},
    {0x3A3, 0x3C3, "Σ"},
    {0x3A2, 0x3A2, "U+03A2 unassigned"},
    {0x400, 0x450, "Ѐ"},
    {0x401, 0x451, "Ё"},
    {0x410, 0x430, "А"},
    {0x42F, 0x44F, "Я"},
    {0x430, 0x430, "а stays"},
};

TEST(ToLowerCaseTest, TableOfCodePoints) {
  for (const LowerCase& c : kLowerCases) {
    EXPECT_EQ(static_cast<uint32_t>(toLowerCase(c.upper)), static_cast<uint32_t>(c.lower))
        << c.what;
  }
}

TEST(ToLowerCaseTest, LoweringTwiceIsLoweringOnce) {
  // Every letter a covered upper letter becomes is itself left as it is.
  for (char32_t c = 0; c < 0x500; ++c) {
    EXPECT_EQ(toLowerCase(toLowerCase(c)), toLowerCase(c)) << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(LowerCasedTest, RomanianText) {
  EXPECT_EQ(lowerCased("TRANSFĂGĂRĂȘAN Știință ÎNȚELEGE Â"), "transfăgărășan știință înțelege â");
}

TEST(LowerCasedTest, ByteLengthsMayChange) {
  // İ (2 bytes) becomes i (1 byte).
  EXPECT_EQ(lowerCased("İSTANBUL"), "istanbul");
}

TEST(LowerCasedTest, InvalidBytesAreKept) {
  EXPECT_EQ(lowerCased("A\xC8-B\xFF\xC3"), "a\xC8-b\xFF\xC3");
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  char32_t codePoint;
  std::size_t length;
  bool valid;
};

const DecodeCase kDecodeCases[] = {
    {"ASCII", "a", 'a', 1, true},
    {"two bytes", "\xC8\x99", 0x219, 2, true},
    {"three bytes", "\xE2\x80\xA6", 0x2026, 3, true},
    {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
    {"lone continuation", "\x80", 0x80, 1, false},
    {"overlong two bytes", "\xC0\xAF", 0xC0, 1, false},
    {"overlong three bytes", "\xE0\x80\xAF", 0xE0, 1, false},
    {"surrogate", "\xED\xA0\x80", 0xED, 1, false},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, false},
    {"cut short at the end", "\xC8", 0xC8, 1, false},
    {"no continuation", "\xC8z", 0xC8, 1, false},
    {"byte FF", "\xFF", 0xFF, 1, false},
};

TEST(DecodeUtf8Test, Sequences) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.name);
    const Utf8Char decoded = decodeUtf8(c.bytes, 0);
    EXPECT_EQ(static_cast<uint32_t>(decoded.codePoint), static_cast<uint32_t>(c.codePoint));
    EXPECT_EQ(decoded.length, c.length);
    EXPECT_EQ(decoded.valid, c.valid);
    if (c.valid) {
      EXPECT_EQ(encodeUtf8(c.codePoint), c.bytes);
      EXPECT_TRUE(isValidUtf8(c.bytes));
    } else {
      EXPECT_FALSE(isValidUtf8(c.bytes));
    }
  }
}

TEST(CountLettersTest, CharactersNotBytes) {
  EXPECT_EQ(countLetters("transfăgărășan"), 14u);
  EXPECT_EQ(std::string("transfăgărășan").size(), 18u);
  EXPECT_EQ(countLetters(""), 0u);
  EXPECT_EQ(countLetters("a\xFF\xC8"), 3u);
}

TEST(LettersOnlyTest, WhatIsDropped) {
  for (char32_t c :
       {U' ', U'.', U',', U'0', U'9', U'-', U'\'', U'\t', U'\x7f', U'\xa0', U'«',     U'»',
        U'°', U'×', U'÷', U'–', U'—', U'„', U'”',  U'’',  U'…',    U'€',    U'\xfeff'}) {
    EXPECT_TRUE(isDroppedByLettersOnly(c)) << static_cast<uint32_t>(c);
  }
  for (char32_t c : {U'a', U'Z', U'ă', U'ș', U'Ț', U'ß', U'ª', U'µ', U'º', U'é', U'ω', U'ж'}) {
    EXPECT_FALSE(isDroppedByLettersOnly(c)) << static_cast<uint32_t>(c);
  }
}

TEST(LetterBoundaryTest, NeverSplitsACharacter) {
  const std::string text = "aș";  // 1 + 2 bytes
  EXPECT_EQ(letterBoundaryAtMost(text, 0), 0u);
  EXPECT_EQ(letterBoundaryAtMost(text, 1), 1u);
  EXPECT_EQ(letterBoundaryAtMost(text, 2), 1u);
  EXPECT_EQ(letterBoundaryAtMost(text, 3), 3u);
  EXPECT_EQ(letterBoundaryAtMost(text, 99), 3u);
  // An invalid byte is a character of its own.
  EXPECT_EQ(letterBoundaryAtMost("a\xC8z", 2), 2u);
}

struct CleanCase {
  const char* name;
  std::string raw;
  TextCleaning cleaning;
  std::string text;
  bool byteOrderMarkDropped = false;
  long lineEndsRemoved = 0;
  long lettersLowered = 0;
  long lettersDropped = 0;
  long bytesDropped = 0;
  std::size_t bytesCut = 0;
};

const CleanCase kCleanCases[] = {
    {.name = "as it is", .raw = "thecat", .cleaning = {}, .text = "thecat"},
    {.name = "byte-order mark and CR LF lines",
     .raw = "\xEF\xBB\xBFthe\r\ncat\r\n",
     .cleaning = {},
     .text = "thecat",
     .byteOrderMarkDropped = true,
     .lineEndsRemoved = 2},
    {.name = "LF alone and CR alone are line ends too",
     .raw = "a\nb\rc\r\r\nd",
     .cleaning = {},
     .text = "abcd",
     .lineEndsRemoved = 4},
    {.name = "a byte-order mark inside the text is no byte-order mark",
     .raw = "a\xEF\xBB\xBF",
     .cleaning = {},
     .text = "a\xEF\xBB\xBF"},
    {.name = "spaces stay without --letters-only",
     .raw = "The Cat.",
     .cleaning = {},
     .text = "The Cat."},
    {.name = "lower",
     .raw = "The ȘTIRE",
     .cleaning = {.lower = true, .lettersOnly = false, .maxBytes = std::nullopt},
     .text = "the știre",
     .lettersLowered = 6},
    {.name = "letters only",
     .raw = "Ce-ai zis? „Nu”, 42…",
     .cleaning = {.lower = false, .lettersOnly = true, .maxBytes = std::nullopt},
     .text = "CeaizisNu",
     // - space ? space „ ” , space 4 2 …
     .lettersDropped = 11,
     .bytesDropped = 17},
    {.name = "lower and letters only",
     .raw = "\xEF\xBB\xBFÎn Țara\r\nLUI Ștefan.\r\n",
     .cleaning = {.lower = true, .lettersOnly = true, .maxBytes = std::nullopt},
     .text = "înțaraluiștefan",
     .byteOrderMarkDropped = true,
     .lineEndsRemoved = 2,
     .lettersLowered = 6,
     .lettersDropped = 3,
     .bytesDropped = 3},
    {.name = "cut at a character boundary",
     .raw = "aășb",
     .cleaning = {.lower = false, .lettersOnly = false, .maxBytes = 4},
     .text = "aă",
     .bytesCut = 3},
    {.name = "cut after the clean-ups",
     .raw = "a b c d",
     .cleaning = {.lower = false, .lettersOnly = true, .maxBytes = 3},
     .text = "abc",
     .lettersDropped = 3,
     .bytesDropped = 3,
     .bytesCut = 1},
    {.name = "short enough: no cut",
     .raw = "abc",
     .cleaning = {.lower = false, .lettersOnly = false, .maxBytes = 3},
     .text = "abc"},
    {.name = "invalid bytes kept by every clean-up",
     .raw = "A\xFF B",
     .cleaning = {.lower = true, .lettersOnly = true, .maxBytes = std::nullopt},
     .text = "a\xFF"
             "b",
     .lettersLowered = 2,
     .lettersDropped = 1,
     .bytesDropped = 1},
};

TEST(CleanTextTest, CleanUps) {
  for (const CleanCase& c : kCleanCases) {
    SCOPED_TRACE(c.name);
    const CleanedText cleaned = cleanText(c.raw, c.cleaning);
    EXPECT_EQ(cleaned.text, c.text);
    EXPECT_EQ(cleaned.byteOrderMarkDropped, c.byteOrderMarkDropped);
    EXPECT_EQ(cleaned.lineEndsRemoved, c.lineEndsRemoved);
    EXPECT_EQ(cleaned.lettersLowered, c.lettersLowered);
    EXPECT_EQ(cleaned.lettersDropped, c.lettersDropped);
    EXPECT_EQ(cleaned.bytesDropped, c.bytesDropped);
    EXPECT_EQ(cleaned.bytesCut, c.bytesCut);
  }
}

}  // namespace
}  // namespace segcheck
