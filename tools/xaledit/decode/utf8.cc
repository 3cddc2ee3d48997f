// UTF-8 sequences checked as Unicode defines them (its table of well-formed
// byte sequences).
#include "decode/utf8.h"

namespace xal::utf8 {

namespace {

// Checks UTF-8 one sequence at a time: the first byte fixes the length and the range allowed for
// the second, and isValid steps through a text by the lengths that sequenceLength returns.
bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

}  // namespace

size_t sequenceLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return 1;
  size_t length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start overlong forms, so
  // none of them is accepted as a first byte.
  if (inRange(b0, 0xC2, 0xDF)) {
    length = 2;
  } else if (inRange(b0, 0xE0, 0xEF)) {
    length = 3;
    if (b0 == 0xE0) secondLow = 0xA0;   // no overlong forms
    if (b0 == 0xED) secondHigh = 0x9F;  // no surrogates
  } else if (inRange(b0, 0xF0, 0xF4)) {
    length = 4;
    if (b0 == 0xF0) secondLow = 0x90;
    if (b0 == 0xF4) secondHigh = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads below: a sequence cut off by the end of the text is malformed.
  if (bytes.size() < length) return 0;
  if (!inRange(static_cast<unsigned char>(bytes[1]), secondLow, secondHigh)) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!inRange(static_cast<unsigned char>(bytes[i]), 0x80, 0xBF)) return 0;
  }
  return length;
}

bool isValid(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t length = sequenceLength(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

}  // namespace xal::utf8
