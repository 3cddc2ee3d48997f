// Whether diagnostics on standard error are coloured: the one NO_COLOR rule.
#pragma once

namespace xal::color_choice {

// Standard error shows colours and NO_COLOR is unset or empty.
bool forStandardError();

}  // namespace xal::color_choice
