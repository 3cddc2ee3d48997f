// The tab traps, on bytes only.
#include "tools/xaledit/check/tab_traps.h"

namespace xal::tab_traps {

size_t spaceTypedForTab(std::string_view beforeLineEnd) {
  const size_t start = beforeLineEnd.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string_view::npos) return std::string_view::npos;
  return beforeLineEnd.find(' ', start);
}

}  // namespace xal::tab_traps
