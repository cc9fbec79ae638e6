#include "textio/byte_display.h"

#include <cstddef>
#include <cstdint>

namespace segcheck {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHex(std::string& shown, uint8_t byte) {
  shown += "\\x";
  shown += kHexDigits[byte >> 4];
  shown += kHexDigits[byte & 0xF];
}

bool isContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of two or more bytes at the
// start of `bytes`, or 0 when there is none. The bounds of each lead byte's
// second byte rule out overlongs, surrogates and code points above U+10FFFF.
std::size_t sequenceLength(std::string_view bytes) {
  const auto lead = static_cast<uint8_t>(bytes[0]);
  std::size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  const auto second = static_cast<uint8_t>(bytes[1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!isContinuation(static_cast<uint8_t>(bytes[k]))) return 0;
  }
  return length;
}

// U+0080..U+009F (C2 80 to C2 9F), and for CMS U+0080..U+00BF (C2 80 to
// C2 BF).
bool isEscapedSequence(std::string_view sequence, ByteDisplay display) {
  const uint8_t highest = display == ByteDisplay::kCms ? 0xBF : 0x9F;
  return sequence.size() == 2 && static_cast<uint8_t>(sequence[0]) == 0xC2 &&
         static_cast<uint8_t>(sequence[1]) <= highest;
}

void appendAscii(std::string& shown, uint8_t byte) {
  if (byte == '\\') {
    shown += "\\\\";
  } else if (byte == '\r') {
    shown += "\\r";
  } else if (byte == '\n') {
    shown += "\\n";
  } else if (byte == '\t') {
    shown += "\\t";
  } else if (byte < 32 || byte == 127) {
    appendHex(shown, byte);
  } else {
    shown += static_cast<char>(byte);
  }
}

}  // namespace

std::string displayBytes(std::string_view bytes) {
  return displayBytes(bytes, ByteDisplay::kUtf8);
}

std::string displayBytes(std::string_view bytes, ByteDisplay display) {
  std::string shown;
  shown.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto byte = static_cast<uint8_t>(bytes[0]);
    if (byte < 0x80) {
      appendAscii(shown, byte);
      bytes.remove_prefix(1);
      continue;
    }
    const std::size_t length = sequenceLength(bytes);
    if (length == 0) {
      appendHex(shown, byte);
      bytes.remove_prefix(1);
      continue;
    }
    const std::string_view sequence = bytes.substr(0, length);
    if (isEscapedSequence(sequence, display)) {
      for (const char b : sequence) appendHex(shown, static_cast<uint8_t>(b));
    } else {
      shown += sequence;
    }
    bytes.remove_prefix(length);
  }
  return shown;
}

}  // namespace segcheck
