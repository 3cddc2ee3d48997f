// A console for an in-process parse that keeps only the end of what is
// printed: a character table's echo of every entry never piles up in memory.
#pragma once

#include <cstddef>
#include <string>

#include "core/out_stream.h"

inline constexpr size_t kConsoleTailKept = 4096;  // far more than the longest failure line

struct XalConsoleTail {
  XalOutDevice device;  // first: the device's functions find the tail from the stream
  char kept[2 * kConsoleTailKept];
  size_t keptSize = 0;
  XalOut out;  // what the parse writes to
};

namespace xal::console_tail {

// False when the console's buffer cannot be had.
bool start(XalConsoleTail* console);

// Flushes and closes the console and returns its last bytes.
std::string finish(XalConsoleTail* console);

}  // namespace xal::console_tail
