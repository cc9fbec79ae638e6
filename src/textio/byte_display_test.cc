#include "textio/byte_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace segcheck {
namespace {

struct DisplayCase {
  const char* name;
  std::string bytes;
  std::string shown;
};

// "ă" is C4 83, "ș" C8 99, "ț" C8 9B.
const std::vector<DisplayCase> kDisplayCases = {
    {"printable ASCII unchanged", "Cuvantul : abc nu exista \"x\" ~ 'y'",
     "Cuvantul : abc nu exista \"x\" ~ 'y'"},
    {"empty", "", ""},
    {"Romanian letters pass", "\xc4\x83\xc8\x99\xc8\x9b", "\xc4\x83\xc8\x99\xc8\x9b"},
    {"letters among ASCII", "c\xc4\x83s\xc8\x83", "c\xc4\x83s\xc8\x83"},
    {"three- and four-byte letters pass", "\xe2\x82\xac\xf0\x9f\x98\x80",
     "\xe2\x82\xac\xf0\x9f\x98\x80"},
    {"highest code point passes", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    {"letter split by the end", "a\xc8", "a\\xc8"},
    {"letter split by a byte",
     "\xc8"
     "a\x99",
     "\\xc8"
     "a\\x99"},
    {"three-byte letter cut short", "\xe2\x82.", "\\xe2\\x82."},
    {"CR, LF and tab", "\r\n\t", "\\r\\n\\t"},
    {"end-of-file mark", "\x1a", "\\x1a"},
    {"byte 0", std::string(1, '\0'), "\\x00"},
    {"other control bytes", "\x01\x1f", "\\x01\\x1f"},
    {"DEL", "\x7f", "\\x7f"},
    {"byte 255", "\xff", "\\xff"},
    {"lone bytes above 127", "\x80\xe9\xfe", "\\x80\\xe9\\xfe"},
    {"backslash", "\\", "\\\\"},
    // The four bytes \, x, 1, a must not read as the escape of byte 26.
    {"backslash before hex digits", "\\x1a", "\\\\x1a"},
    {"two-byte overlong of '/'", "\xc0\xaf", "\\xc0\\xaf"},
    {"three-byte overlong", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
    {"four-byte overlong", "\xf0\x82\x82\xac", "\\xf0\\x82\\x82\\xac"},
    {"surrogate U+D800", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"C1 control U+0085", "\xc2\x85", "\\xc2\\x85"},
    {"first and last C1 control", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
    {"letter just above the C1 controls", "\xc2\xa0\xc2\xa9", "\xc2\xa0\xc2\xa9"},
};

TEST(DisplayBytesTest, EscapesWhatIsNotShownFaithfully) {
  for (const DisplayCase& c : kDisplayCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(displayBytes(c.bytes), c.shown);
  }
}

// For CMS the Latin-1 signs U+00A0..U+00BF are escaped too; what the plain
// display escapes stays escaped, and letters from U+00C0 on pass.
const std::vector<DisplayCase> kCmsDisplayCases = {
    {"section sign and guillemets",
     "\xc2\xa7"
     "1\xc2\xab",
     "\\xc2\\xa71\\xc2\\xab"},
    {"first and last Latin-1 sign", "\xc2\xa0\xc2\xbf", "\\xc2\\xa0\\xc2\\xbf"},
    {"C1 controls", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
    {"first letter after the signs", "\xc3\x80", "\xc3\x80"},
    {"Romanian, CJK and a four-byte letter", "\xc4\x83\xc8\x99\xe4\xb8\xad\xf0\x9d\x94\xb8",
     "\xc4\x83\xc8\x99\xe4\xb8\xad\xf0\x9d\x94\xb8"},
    {"controls, DEL and a lone continuation byte", "\r\x1a\x7f\xa7", "\\r\\x1a\\x7f\\xa7"},
};

TEST(DisplayBytesTest, CmsModeAlsoEscapesTheLatin1Signs) {
  for (const DisplayCase& c : kCmsDisplayCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(displayBytes(c.bytes, ByteDisplay::kCms), c.shown);
  }
  for (const DisplayCase& c : kDisplayCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(displayBytes(c.bytes, ByteDisplay::kUtf8), c.shown);
  }
}

}  // namespace
}  // namespace segcheck
