// The quote shapes, on bytes only.
#include "tools/xaledit/check/quote_traps.h"

namespace xal::quote_traps {

bool isWrapped(std::string_view text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

bool hasDoubledInnerQuotes(std::string_view text) {
  return isWrapped(text) && text.substr(1, text.size() - 2).find("\"\"") != std::string_view::npos;
}

}  // namespace xal::quote_traps
