// How bytes are shown to a person: in a message, a report line or a test's
// failure output. Well-formed UTF-8 passes as it is, so that a word with
// Romanian letters reads as written; everything a terminal or a judge's web
// page would not show faithfully is escaped.
#pragma once

#include <string>
#include <string_view>

namespace segcheck {

// `bytes` with these escaped:
//   CR, LF and tab as \r, \n and \t; a backslash as \\ (so that an escape is
//   never ambiguous);
//   every other byte below 32 (byte 26 included: \x1a), 127, the two bytes
//   of each C1 control (U+0080..U+009F), and every byte that is not part of
//   a well-formed UTF-8 sequence, as \x and two lower-case hex digits.
// Well-formed means the shortest form (no overlongs), no surrogates
// (U+D800..U+DFFF) and nothing above U+10FFFF; a letter cut short is not
// well-formed, so each of its bytes is escaped. Everything else, printable
// ASCII and UTF-8 letters, passes unchanged.
std::string displayBytes(std::string_view bytes);

// Where the shown bytes go. kCms is for a CMS comparator's standard error,
// whose lines CMS refuses (and fails the evaluation) when one holds a code
// point in U+0000..U+0008, U+000A..U+001F or U+007F..U+00BF: besides what
// displayBytes escapes, the two bytes of each of U+00A0..U+00BF (the
// Latin-1 signs, no-break space to inverted question mark) are escaped as
// \xc2\xNN; letters from U+00C0 on pass unchanged.
enum class ByteDisplay { kUtf8, kCms };

std::string displayBytes(std::string_view bytes, ByteDisplay display);

}  // namespace segcheck
