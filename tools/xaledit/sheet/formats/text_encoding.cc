// Encoding detection and conversion for CSV and TSV exports.
#include "tools/xaledit/sheet/formats/text_encoding.h"

#include <cstdint>

#include "tools/xaledit/common/utf8.h"

namespace xal::text_encoding {

namespace {

// Windows-1252's 0x80..0x9F; the five bytes it leaves undefined map as Latin-1 does.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

std::string fromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unitAt = [&](size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
  };
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    char32_t unit = unitAt(at);
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
      const char32_t low = unitAt(at + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    appendUtf8(&out, unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : unit);
  }
  if (bytes.size() % 2 != 0) appendUtf8(&out, 0xFFFD);  // a byte short of its last unit
  return out;
}

std::string fromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x80 && value < 0xA0) {
      appendUtf8(&out, kWindows1252High[value - 0x80]);
    } else {
      appendUtf8(&out, value);
    }
  }
  return out;
}

// UTF-16 without a byte order mark: NULs in the even (big-endian) or odd
// (little-endian) bytes of the start, where ASCII text would have them.
XalEncoding unmarkedUtf16(std::string_view bytes) {
  const size_t sample = bytes.size() < 512 ? bytes.size() & ~size_t{1} : 512;
  size_t evenNuls = 0, oddNuls = 0;
  for (size_t at = 0; at < sample; at += 2) {
    evenNuls += bytes[at] == '\0';
    oddNuls += bytes[at + 1] == '\0';
  }
  const size_t units = sample / 2;
  if (units == 0) return XAL_ENCODING_UTF8;
  if (oddNuls * 4 >= units * 3 && evenNuls == 0) return XAL_ENCODING_UTF16LE;
  if (evenNuls * 4 >= units * 3 && oddNuls == 0) return XAL_ENCODING_UTF16BE;
  return XAL_ENCODING_UTF8;
}

}  // namespace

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

XalEncoding detect(std::string_view bytes) {
  if (startsWith(bytes, "\xEF\xBB\xBF")) return XAL_ENCODING_UTF8;
  if (startsWith(bytes, "\xFF\xFE")) return XAL_ENCODING_UTF16LE;
  if (startsWith(bytes, "\xFE\xFF")) return XAL_ENCODING_UTF16BE;
  const XalEncoding wide = unmarkedUtf16(bytes);
  if (wide != XAL_ENCODING_UTF8) return wide;
  return xal::utf8::isValid(bytes) ? XAL_ENCODING_UTF8 : XAL_ENCODING_WINDOWS1252;
}

std::string toUtf8(std::string_view bytes, XalEncoding encoding) {
  switch (encoding) {
    case XAL_ENCODING_UTF16LE:
      return fromUtf16(startsWith(bytes, "\xFF\xFE") ? bytes.substr(2) : bytes, false);
    case XAL_ENCODING_UTF16BE:
      return fromUtf16(startsWith(bytes, "\xFE\xFF") ? bytes.substr(2) : bytes, true);
    case XAL_ENCODING_WINDOWS1252:
      return fromWindows1252(bytes);
    case XAL_ENCODING_UTF8:
      break;
  }
  return std::string(startsWith(bytes, "\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
}

std::string_view name(XalEncoding encoding) {
  switch (encoding) {
    case XAL_ENCODING_UTF16LE:
      return "UTF-16LE";
    case XAL_ENCODING_UTF16BE:
      return "UTF-16BE";
    case XAL_ENCODING_WINDOWS1252:
      return "Windows-1252";
    case XAL_ENCODING_UTF8:
      break;
  }
  return "UTF-8";
}

}  // namespace xal::text_encoding
