// Where a tab was most likely meant in a field that ran on past its line end.
#pragma once

#include <cstddef>
#include <string_view>

namespace xal::tab_traps {

// The first space after the field's leading white space in the part of a
// field before its first line end: where one space typed instead of a tab
// merged two fields (`5 Drowned.`, `GO north`). npos when there is none.
size_t spaceTypedForTab(std::string_view beforeLineEnd);

}  // namespace xal::tab_traps
