// NO_COLOR, when set to anything but the empty string, turns colours off.
#include "tools/xaledit/common/color_choice.h"

#include <cstdlib>

#include "tools/xaledit/platform/terminal.h"

namespace xal::color_choice {

bool forStandardError() {
  const char* noColor = std::getenv("NO_COLOR");
  return (noColor == nullptr || *noColor == '\0') && xal::terminal::standardErrorShowsColor();
}

}  // namespace xal::color_choice
