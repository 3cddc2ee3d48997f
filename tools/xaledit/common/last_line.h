// The last line a compiler's parse printed: on a failure, its reason.
#pragma once

#include <string>
#include <string_view>

namespace xal::last_line {

// The text's last line, without the line feeds that end the text.
inline std::string of(std::string_view text) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const size_t start = text.rfind('\n');
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

}  // namespace xal::last_line
