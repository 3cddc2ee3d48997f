// JSON strings: the quote, the backslash, line feeds and tabs by their short
// escapes, other control bytes as \u00XX.
#include "tools/xaledit/common/json_string.h"

#include "tools/xaledit/common/utf8.h"

namespace xal::json_string {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void appendEscaped(std::string* out, unsigned char c, const XalJsonStyle& style) {
  const char* digits = style.upperCaseHex ? "0123456789ABCDEF" : "0123456789abcdef";
  *out += "\\u00";
  *out += digits[c >> 4];
  *out += digits[c & 0xF];
}

void appendByte(std::string* out, unsigned char c, const XalJsonStyle& style) {
  if (c == '"' || c == '\\') {
    *out += '\\';
    *out += static_cast<char>(c);
  } else if (c == '\n') {
    *out += "\\n";
  } else if (c == '\t') {
    *out += "\\t";
  } else if (c == '\r' && style.shortReturn) {
    *out += "\\r";
  } else if (c < 0x20 || c == 0x7F) {
    appendEscaped(out, c, style);
  } else {
    *out += static_cast<char>(c);
  }
}

}  // namespace

void append(std::string* out, std::string_view bytes, const XalJsonStyle& style) {
  // The 2 is for the quotes. Escapes take more room than their bytes, so the string may still grow
  // past this.
  out->reserve(out->size() + bytes.size() + 2);
  *out += '"';
  while (!bytes.empty()) {
    // Four bytes are the longest UTF-8 sequence; substr gives fewer near the end, so nothing is
    // read past the text.
    const size_t length = xal::utf8::sequenceLength(bytes.substr(0, 4));
    if (length == 0) {
      if (style.straysReplaced) {
        *out += kReplacement;
      } else {
        appendEscaped(out, static_cast<unsigned char>(bytes[0]), style);
      }
      // Just the one stray byte is passed over, so a well-formed sequence that starts right after
      // it is still kept whole.
      bytes.remove_prefix(1);
    } else if (length == 1) {
      appendByte(out, static_cast<unsigned char>(bytes[0]), style);
      bytes.remove_prefix(1);
    } else {
      out->append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
  *out += '"';
}

}  // namespace xal::json_string
