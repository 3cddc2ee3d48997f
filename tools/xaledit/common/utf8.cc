// UTF-8 sequences checked as Unicode defines them (its table of well-formed
// byte sequences).
#include "tools/xaledit/common/utf8.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xal::utf8 {

namespace {

// Both ends count as inside.
bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// How many bytes from `at` on are ASCII, a word or a vector at a time: the common case.
size_t asciiRun(const unsigned char* bytes, size_t size, size_t at) {
  size_t i = at;
#if defined(__SSE2__)
  // movemask gathers the top bits of sixteen bytes; zero means that none is 0x80 or more.
  while (i + 16 <= size && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i))) == 0)
    i += 16;
#endif
  for (uint64_t word; i + 8 <= size; i += 8) {
    // memcpy reads the word at any alignment. The order of its bytes does not matter, as the mask
    // only asks whether some top bit is set.
    std::memcpy(&word, bytes + i, 8);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (i < size && bytes[i] < 0x80) ++i;
  return i - at;
}

// Expects a sequence that sequenceLength has accepted, with its length; nothing is checked again
// here.
uint32_t codePoint(std::string_view bytes, size_t length) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  if (length == 1) return b[0];
  // The shift leaves the lead byte's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  // E2 82 AC starts with 2, becomes 2 * 64 + 2 = 130, then 130 * 64 + 0x2C = 0x20AC.
  uint32_t code = b[0] & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) code = (code << 6) | (b[i] & 0x3Fu);
  return code;
}

// Both ends belong to the range, so a single character has `first` equal to `last`.
struct CodeRange {
  uint32_t first;
  uint32_t last;
};

// Characters a terminal shows in two cells: East Asian wide and fullwidth, and emoji.
constexpr CodeRange kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18AFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x3FFFD},
};

// Characters that take no cell of their own: combining marks and zero-width characters.
constexpr CodeRange kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},
};

// The array comes by reference so that its length N is known to the loop. Every range is tried in
// turn, so the result does not hang on the order of the table.
template <size_t N>
bool within(const CodeRange (&ranges)[N], uint32_t code) {
  for (const CodeRange& range : ranges) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

}  // namespace

size_t sequenceLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return 1;
  size_t length = 0;
  // Only the second byte ever has a narrower range than 0x80 to 0xBF; these two bounds are
  // tightened below for the four lead bytes that need it.
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only spell code points below 0x80, which take
  // one byte.
  if (inRange(b0, 0xC2, 0xDF)) {
    length = 2;
  } else if (inRange(b0, 0xE0, 0xEF)) {
    length = 3;
    if (b0 == 0xE0) secondLow = 0xA0;   // no overlong forms
    if (b0 == 0xED) secondHigh = 0x9F;  // no surrogates
  } else if (inRange(b0, 0xF0, 0xF4)) {
    length = 4;
    // F0 90 80 80 is U+10000, the first code point that needs four bytes; a lower second byte
    // would be an overlong form.
    if (b0 == 0xF0) secondLow = 0x90;
    if (b0 == 0xF4) secondHigh = 0x8F;  // nothing beyond U+10FFFF
  } else {
    // A continuation byte in the lead's place, 0xC0, 0xC1, or 0xF5 and up.
    return 0;
  }
  // A sequence cut off by the end of the text counts as none, and the reads below stay within
  // `bytes`.
  if (bytes.size() < length) return 0;
  if (!inRange(static_cast<unsigned char>(bytes[1]), secondLow, secondHigh)) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!inRange(static_cast<unsigned char>(bytes[i]), 0x80, 0xBF)) return 0;
  }
  return length;
}

bool isValid(std::string_view bytes) { return firstInvalid(bytes) == std::string_view::npos; }

size_t firstInvalid(std::string_view bytes) {
  const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    // After the run, byte i is past ASCII or i is the end, so the end has to be tested before
    // sequenceLength is asked.
    i += asciiRun(raw, bytes.size(), i);
    if (i == bytes.size()) break;
    // Four bytes are enough for the longest sequence. When one is broken or cut short, the offset
    // returned is that of its lead byte, not of the byte that breaks it.
    const size_t length = sequenceLength(bytes.substr(i, 4));
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

unsigned displayWidth(std::string_view bytes) {
  const size_t length = sequenceLength(bytes.substr(0, 4));
  // ASCII, an empty text and a byte that starts no sequence all count as one cell, so codePoint
  // only sees sequences of two to four bytes.
  if (length <= 1) return 1;
  const uint32_t code = codePoint(bytes, length);
  if (within(kZeroWidth, code)) return 0;
  // For example E4 B8 80 is U+4E00, inside 0x4E00 to 0x9FFF, and takes two cells; E2 82 AC,
  // U+20AC, is in neither table and takes one.
  return within(kWide, code) ? 2 : 1;
}

}  // namespace xal::utf8
