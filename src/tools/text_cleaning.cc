#include "tools/text_cleaning.h"

namespace segcheck {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Pairs laid out upper, lower, upper, lower, ...: whether `c` is the upper
// letter of such a pair that starts at `first` (an upper letter) and ends
// at `last`.
bool isUpperOfPairs(char32_t c, char32_t first, char32_t last) {
  return c >= first && c <= last && (c - first) % 2 == 0;
}

}  // namespace

Utf8Char decodeUtf8(std::string_view bytes, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1, true};
  const Utf8Char invalid{lead, 1, false};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;  // the smallest code point that needs `length` bytes
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return invalid;
  }
  if (bytes.size() - at < length) return invalid;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char byte = static_cast<unsigned char>(bytes[at + k]);
    if (!isContinuation(byte)) return invalid;
    c = (c << 6) | (byte & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return invalid;
  return {c, length, true};
}

std::string encodeUtf8(char32_t c) {
  std::string bytes;
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | (c >> 6));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes += static_cast<char>(0xE0 | (c >> 12));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (c >> 18));
    bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
  return bytes;
}

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Char c = decodeUtf8(bytes, at);
    if (!c.valid) return false;
    at += c.length;
  }
  return true;
}

std::size_t countLetters(std::string_view bytes) {
  std::size_t letters = 0;
  for (std::size_t at = 0; at < bytes.size(); ++letters) at += decodeUtf8(bytes, at).length;
  return letters;
}

char32_t toLowerCase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  // Latin-1 Supplement: À..Þ, × (U+00D7) excepted.
  if (c >= 0xC0 && c <= 0xDE) return c == 0xD7 ? c : c + 32;
  // Latin Extended-A, upper letters at even code points, then (after ĸ and
  // before ŉ) at odd ones, then at even ones again.
  if (c == 0x130) return 'i';   // İ
  if (c == 0x178) return 0xFF;  // Ÿ
  if (isUpperOfPairs(c, 0x100, 0x12E) || isUpperOfPairs(c, 0x132, 0x136) ||
      isUpperOfPairs(c, 0x139, 0x147) || isUpperOfPairs(c, 0x14A, 0x176) ||
      isUpperOfPairs(c, 0x179, 0x17D)) {
    return c + 1;
  }
  // Latin Extended-B: Ȁ..ȟ (Ș U+0218, Ț U+021A) and Ȣ..Ȳ.
  if (isUpperOfPairs(c, 0x200, 0x21E) || isUpperOfPairs(c, 0x222, 0x232)) return c + 1;
  // Greek: the accented capitals, then Α..Ϋ (U+03A2 is unassigned).
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  // Cyrillic: Ѐ..Џ, then А..Я.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  return c;
}

std::string lowerCased(std::string_view bytes) {
  std::string lower;
  lower.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Char c = decodeUtf8(bytes, at);
    const char32_t folded = c.valid ? toLowerCase(c.codePoint) : c.codePoint;
    if (folded == c.codePoint) {
      lower.append(bytes.substr(at, c.length));
    } else {
      lower += encodeUtf8(folded);
    }
    at += c.length;
  }
  return lower;
}

bool isDroppedByLettersOnly(char32_t c) {
  if (c < 0x80) return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  if (c <= 0xBF) return c != 0xAA && c != 0xB5 && c != 0xBA;
  if (c == 0xD7 || c == 0xF7) return true;
  if (c >= 0x2000 && c <= 0x206F) return true;
  if (c >= 0x20A0 && c <= 0x20CF) return true;
  return c == 0xFEFF;
}

std::size_t letterBoundaryAtMost(std::string_view bytes, std::size_t maxBytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t next = at + decodeUtf8(bytes, at).length;
    if (next > maxBytes) break;
    at = next;
  }
  return at;
}

CleanedText cleanText(std::string_view raw, const TextCleaning& cleaning) {
  CleanedText cleaned;
  if (raw.starts_with(kByteOrderMark)) {
    raw.remove_prefix(kByteOrderMark.size());
    cleaned.byteOrderMarkDropped = true;
  }
  std::string joined;
  joined.reserve(raw.size());
  for (std::size_t at = 0; at < raw.size(); ++at) {
    if (raw[at] == '\r' || raw[at] == '\n') {
      ++cleaned.lineEndsRemoved;
      if (raw[at] == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n') ++at;
      continue;
    }
    joined += raw[at];
  }
  std::string text;
  text.reserve(joined.size());
  for (std::size_t at = 0; at < joined.size();) {
    const Utf8Char c = decodeUtf8(joined, at);
    const std::string_view bytes = std::string_view(joined).substr(at, c.length);
    at += c.length;
    if (cleaning.lettersOnly && c.valid && isDroppedByLettersOnly(c.codePoint)) {
      ++cleaned.lettersDropped;
      cleaned.bytesDropped += static_cast<long>(bytes.size());
      continue;
    }
    const char32_t folded = cleaning.lower && c.valid ? toLowerCase(c.codePoint) : c.codePoint;
    if (folded == c.codePoint) {
      text.append(bytes);
    } else {
      ++cleaned.lettersLowered;
      text += encodeUtf8(folded);
    }
  }
  if (cleaning.maxBytes && text.size() > *cleaning.maxBytes) {
    const std::size_t keep = letterBoundaryAtMost(text, *cleaning.maxBytes);
    cleaned.bytesCut = text.size() - keep;
    text.resize(keep);
  }
  cleaned.text = std::move(text);
  return cleaned;
}

}  // namespace segcheck
