// A kept text: its bytes (in the arena, or in place in a mapped source) and
// its length. The bytes hold no NUL; the record file adds one after them.
#pragma once

#include <cstddef>

struct XalText {
  const char* bytes;
  size_t length;
};
