// A console for an in-process parse that keeps only the end of what is
// printed: a character table's echo of every entry never piles up in memory.
#pragma once

#include <string>
#include <thread>

#include "out_stream.h"

struct XalConsoleTail {
  XalOut out;  // what the parse writes to
  int readEnd = -1;
  std::thread reader;
  std::string tail;  // owned by `reader` until xal::tail::finish
};

namespace xal::tail {

// False when no pipe or thread can be had.
bool start(XalConsoleTail* console);

// Flushes and closes the console and returns its last bytes.
std::string finish(XalConsoleTail* console);

}  // namespace xal::tail
