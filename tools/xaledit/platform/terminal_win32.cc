// A Windows console shows colour escapes only once its virtual terminal mode is on.
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "tools/xaledit/platform/terminal.h"

namespace xal::terminal {

bool standardErrorShowsColor() {
  if (::_isatty(::_fileno(stderr)) == 0) return false;
  HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || ::GetConsoleMode(console, &mode) == 0) return false;
  return ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace xal::terminal
