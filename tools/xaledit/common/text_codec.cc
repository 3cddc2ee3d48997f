// Windows-1252 differs from Latin-1 only in 0x80..0x9F, where Latin-1 has
// control characters that no text of a table means; from 0xA0 on a byte is
// its own code point in both.
#include "tools/xaledit/common/text_codec.h"

#include <cstdint>

namespace xal::text_codec {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252's 0x80..0x9F; 0 where it defines no character.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

// The lead byte takes the top bits and each byte after it six more: U+20AC gives E2 82 AC, from
// 0x20AC >> 12 = 2, then 0x02 and 0x2C. Surrogates are not checked here; fromUtf16 replaces them
// before it calls.
void appendUtf8(std::string* out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out->push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out->push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

char32_t windows1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kWindows1252High[byte - 0x80];
  return byte;
}

bool fromWindows1252(std::string_view bytes, std::string* out, size_t* undefinedAt) {
  out->reserve(out->size() + bytes.size() + bytes.size() / 8);
  for (size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    const char32_t code = windows1252(byte);
    // Byte 0 also maps to 0 but is a character, so a code of 0 means undefined only when the byte
    // itself is not 0.
    if (code == 0 && byte != 0) {
      *undefinedAt = at;
      return false;
    }
    appendUtf8(out, code);
  }
  return true;
}

void fromLatin1(std::string_view bytes, std::string* out) {
  out->reserve(out->size() + bytes.size() + bytes.size() / 8);
  // Without the cast a signed char such as 0xE9 would widen to a huge code point.
  for (const char byte : bytes) appendUtf8(out, static_cast<unsigned char>(byte));
}

void fromUtf16(std::string_view bytes, bool bigEndian, std::string* out) {
  out->reserve(out->size() + bytes.size());
  const auto unitAt = [&](size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
  };
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    char32_t unit = unitAt(at);
    // The check on at + 3 makes sure the second unit is whole before unitAt reads it.
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
      const char32_t low = unitAt(at + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    // A surrogate left here found no partner. Only its own unit is used up, so the next one is
    // still read for itself.
    appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
  }
  if (bytes.size() % 2 != 0) appendUtf8(out, kReplacement);
}

}  // namespace xal::text_codec
