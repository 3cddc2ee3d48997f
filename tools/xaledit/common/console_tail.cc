// The console tail: a stream whose device keeps the last few kilobytes in
// memory and drops what came before them.
#include "tools/xaledit/common/console_tail.h"

#include <cstring>

namespace xal::console_tail {

namespace {

XalConsoleTail* tailOf(XalOut* out) { return reinterpret_cast<XalConsoleTail*>(out->device); }

void keep(XalConsoleTail* console, const char* bytes, size_t size) {
  if (size == 0) return;
  if (size >= kConsoleTailKept) {
    std::memcpy(console->kept, bytes + size - kConsoleTailKept, kConsoleTailKept);
    console->keptSize = kConsoleTailKept;
    return;
  }
  if (console->keptSize + size > sizeof console->kept) {
    // The older bytes make room; what stays and the new bytes are the last kConsoleTailKept.
    const size_t stays = kConsoleTailKept - size;
    std::memmove(console->kept, console->kept + console->keptSize - stays, stays);
    console->keptSize = stays;
  }
  std::memcpy(console->kept + console->keptSize, bytes, size);
  console->keptSize += size;
}

bool keepBytes(XalOut* out, const char* bytes, size_t size) {
  keep(tailOf(out), bytes, size);
  return true;
}

bool keepBuffered(XalOut* out) {
  keep(tailOf(out), out->buffer, out->used);
  out->used = 0;
  return true;
}

}  // namespace

bool start(XalConsoleTail* console) {
  console->device = XalOutDevice{keepBytes, nullptr, keepBuffered, keepBuffered, nullptr};
  console->keptSize = 0;
  if (xal::out_stream::openDevice(&console->out, &console->device, kConsoleTailKept)) return true;
  xal::out_stream::close(&console->out);
  return false;
}

std::string finish(XalConsoleTail* console) {
  xal::out_stream::close(&console->out);
  return std::string(console->kept, console->keptSize);
}

}  // namespace xal::console_tail
