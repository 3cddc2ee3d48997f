// Whether standard error is a terminal that shows colours.
#pragma once

namespace xal::terminal {

// True when standard error is a terminal; on Windows, a console whose
// escape sequences could be turned on.
bool standardErrorShowsColor();

}  // namespace xal::terminal
