// A terminal on Linux is any tty.
#include <unistd.h>

#include "tools/xaledit/platform/terminal.h"

namespace xal::terminal {

bool standardErrorShowsColor() { return ::isatty(2) == 1; }

}  // namespace xal::terminal
