// Encoding detection and conversion for CSV and TSV exports.
#include "tools/xaledit/sheet/formats/text_encoding.h"

#include <cstdint>
#include <cstdio>

#include "tools/xaledit/common/text_codec.h"
#include "tools/xaledit/common/utf8.h"

namespace xal::text_encoding {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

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

// A byte that Windows-1252 leaves undefined is no character: the export is in
// some other encoding, and no reading of it is the one its author saw.
bool fromWindows1252(std::string_view bytes, std::string* out, std::string* error) {
  size_t at = 0;
  if (xal::text_codec::fromWindows1252(bytes, out, &at)) return true;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(bytes[at]));
  *error = std::string("the export is not UTF-8, and its byte ") + byte + " at byte offset " + std::to_string(at) +
           " is no character in Windows-1252 either: save it as UTF-8";
  return false;
}

}  // namespace

XalEncoding detect(std::string_view bytes) {
  if (startsWith(bytes, "\xEF\xBB\xBF")) return XAL_ENCODING_UTF8;
  if (startsWith(bytes, "\xFF\xFE")) return XAL_ENCODING_UTF16LE;
  if (startsWith(bytes, "\xFE\xFF")) return XAL_ENCODING_UTF16BE;
  const XalEncoding wide = unmarkedUtf16(bytes);
  if (wide != XAL_ENCODING_UTF8) return wide;
  return xal::utf8::isValid(bytes) ? XAL_ENCODING_UTF8 : XAL_ENCODING_WINDOWS1252;
}

bool toUtf8(std::string_view bytes, XalEncoding encoding, std::string* out, std::string* error) {
  switch (encoding) {
    case XAL_ENCODING_UTF16LE:
      xal::text_codec::fromUtf16(startsWith(bytes, "\xFF\xFE") ? bytes.substr(2) : bytes, false, out);
      return true;
    case XAL_ENCODING_UTF16BE:
      xal::text_codec::fromUtf16(startsWith(bytes, "\xFE\xFF") ? bytes.substr(2) : bytes, true, out);
      return true;
    case XAL_ENCODING_WINDOWS1252:
      return fromWindows1252(bytes, out, error);
    case XAL_ENCODING_UTF8:
      break;
  }
  out->append(startsWith(bytes, "\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
  return true;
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
