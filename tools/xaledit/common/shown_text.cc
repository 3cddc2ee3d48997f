// Tabs and line ends made visible, for messages and titles.
#include "common/shown_text.h"

namespace xal::shown_text {

std::string of(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, kShownLength)) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return text.size() > kShownLength ? out + "..." : out;
}

std::string quoted(std::string_view text) { return "'" + of(text) + "'"; }

}  // namespace xal::shown_text
