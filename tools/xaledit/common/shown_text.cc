// Tabs and line ends made visible, for messages and titles.
#include "tools/xaledit/common/shown_text.h"

#include <cstdio>

namespace xal::shown_text {

std::string of(std::string_view text) {
  std::string out;
  // The limit counts bytes of the input, not of the result, which escapes can make longer than 40.
  for (const char byte : text.substr(0, kShownLength)) {
    // Without the cast, bytes from 0x80 up could be negative and pass the test for control bytes
    // below 0x20.
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += byte;
    }
  }
  return text.size() > kShownLength ? out + "..." : out;
}

std::string quoted(std::string_view text) { return "'" + of(text) + "'"; }

}  // namespace xal::shown_text
