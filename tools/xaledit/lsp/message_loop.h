// The server's one message loop: bytes in, framed messages handled one at a
// time in the order they came, answers written as they are ready.
#pragma once

#include <cstddef>

// Where the loop reads and writes (standard I/O, or memory in tests).
struct XalChannel {
  void* context = nullptr;
  long (*read)(void* context, char* buffer, size_t size) = nullptr;  // 0: end of input
  bool (*write)(void* context, const char* bytes, size_t size) = nullptr;
};

namespace xal::message_loop {

// Serves until exit or the end of input; returns the exit status: 0 when a
// shutdown came first, else 1.
int serve(const XalChannel& channel);

}  // namespace xal::message_loop
