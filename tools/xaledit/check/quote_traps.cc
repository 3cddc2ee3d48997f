// The quote shapes, on bytes only.
#include "tools/xaledit/check/quote_traps.h"

#include <string>

#include "core/identifier.h"
#include "tools/xaledit/common/text_shape.h"

namespace xal::quote_traps {

// The length check keeps a lone quote from counting as both the opening and the closing one.
bool isWrapped(std::string_view text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

bool hasDoubledInnerQuotes(std::string_view text) {
  // The outer pair is cut off first, so an empty "" does not count as doubled.
  return isWrapped(text) && text.substr(1, text.size() - 2).find("\"\"") != std::string_view::npos;
}

uint32_t typographicallyQuoted(std::string_view text) {
  std::string_view inner;
  if (!xal::text_shape::unquoteTypographic(text, &inner) || inner.empty()) return 0;
  if (inner.find_first_not_of("0123456789") == std::string_view::npos) {
    // The copy ends the digits with a NUL; the view itself runs on into the closing quote.
    return xal::identifier::numberValue(std::string(inner).c_str());
  }
  return xal::text_shape::keywordValue(inner);
}

}  // namespace xal::quote_traps
