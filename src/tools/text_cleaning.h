// segmake's clean-ups of a text: UTF-8 read character by character,
// lower-casing, dropping what is not a letter, and a cut that never splits
// a character. segcheck itself compares raw bytes; these only prepare the
// bytes a setter means.
//
// "Letter" in counts means one character: a valid UTF-8 sequence, or a
// single byte that is not part of one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace segcheck {

// One character of UTF-8 at a place in a byte string.
struct Utf8Char {
  char32_t codePoint = 0;  // the byte's value when not valid
  std::size_t length = 1;  // bytes taken: 1 to 4
  bool valid = true;       // false: a byte that begins no valid sequence
};

// The character at `at` (< bytes.size()). Valid means the shortest encoding
// of a code point up to U+10FFFF that is no surrogate; anything else is
// delivered as one invalid byte, so that a scan moves on byte by byte.
Utf8Char decodeUtf8(std::string_view bytes, std::size_t at);

// The code point in UTF-8 (1 to 4 bytes); `c` must be a valid code point.
std::string encodeUtf8(char32_t c);

bool isValidUtf8(std::string_view bytes);

// Characters in `bytes`, each invalid byte counted as one.
std::size_t countLetters(std::string_view bytes);

// The lower-case letter of `c`, or `c` itself when it has none here. Covered:
// A-Z; Latin-1 Supplement (À-Þ but ×); Latin Extended-A (Ā-ž, with İ to i
// and Ÿ to ÿ); Latin Extended-B's pairs U+0200 to U+021F and U+0222 to
// U+0233 (Ș to ș, Ț to ț among them); Greek Ά-Ϋ; Cyrillic Ѐ-Я. Everything
// else is left as it is (ß, ĸ, ŉ and ſ have no single lower-case letter).
char32_t toLowerCase(char32_t c);

// `bytes` with every valid character lower-cased by toLowerCase; invalid
// bytes are kept as they are.
std::string lowerCased(std::string_view bytes);

// Whether --letters-only drops the character: ASCII bytes other than A-Z
// and a-z (spaces, digits, punctuation, control bytes); U+0080 to U+00BF
// but for the letters ª µ º (no-break space, soft hyphen, « », °, ...); ×
// and ÷; U+2000 to U+206F (typographic spaces, dashes, quotation marks,
// …); the currency signs U+20A0 to U+20CF; U+FEFF. Everything else counts
// as a letter, invalid bytes too.
bool isDroppedByLettersOnly(char32_t c);

// The longest beginning of `bytes` of at most `maxBytes` bytes that ends at
// a character boundary: its length.
std::size_t letterBoundaryAtMost(std::string_view bytes, std::size_t maxBytes);

struct TextCleaning {
  bool lower = false;
  bool lettersOnly = false;
  std::optional<std::size_t> maxBytes;  // cut to at most this many bytes
};

struct CleanedText {
  std::string text;
  bool byteOrderMarkDropped = false;
  long lineEndsRemoved = 0;  // CR LF, LF alone and CR alone count one each
  long lettersLowered = 0;   // characters toLowerCase changed
  long lettersDropped = 0;   // characters --letters-only dropped
  long bytesDropped = 0;     // their bytes
  std::size_t bytesCut = 0;  // bytes --max-bytes cut off the end
};

// The text made one line: a UTF-8 byte-order mark at the start dropped,
// every line end removed (the lines are joined as they are), then
// lower-cased, then what is no letter dropped (as asked), then cut at a
// character boundary to at most `maxBytes` bytes.
CleanedText cleanText(std::string_view raw, const TextCleaning& cleaning);

}  // namespace segcheck
