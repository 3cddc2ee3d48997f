// A terminal on Linux is any tty; a Windows console shows colour escapes
// only once its virtual terminal mode is on.
#include "platform/terminal.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cstdio>
#else
#include <unistd.h>
#endif

namespace xal::terminal {

#ifdef _WIN32

bool standardErrorShowsColor() {
  if (::_isatty(::_fileno(stderr)) == 0) return false;
  HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || ::GetConsoleMode(console, &mode) == 0) return false;
  return ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

#else

bool standardErrorShowsColor() { return ::isatty(2) == 1; }

#endif

}  // namespace xal::terminal
