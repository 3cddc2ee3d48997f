// Output streams into file descriptors: the console and the record file of a
// run with the speed part. Their full buffers may be written on a second
// thread, and kept texts written from a mapped source hand back its pages.
#pragma once

#include <cstddef>

#include "core/fast/mapped_trail.h"
#include "core/out_stream.h"

struct XalOutBackground;

struct XalDescriptorOut {
  XalOutDevice device;  // first: the stream knows only this
  int fd = -1;
  bool owned = true;                       // close frees this record and closes `fd`; a console's keeps both
  XalTrail* trail = nullptr;               // when set, kept texts written hand back its pages
  XalOutBackground* background = nullptr;  // when set, full buffers are written on a second thread
};

// A stream in memory whose kept texts hand back the pages of a trail as it fills.
struct XalTrailFollower {
  XalOutDevice device;  // first: the stream knows only this
  XalTrail* trail = nullptr;
};

namespace xal::descriptor_out {

// Opens `out` in memory (see openMemory), following `trail` through `follower`,
// which must outlive the stream.
void openMemoryFollowing(XalOut* out, XalTrailFollower* follower, XalTrail* trail);

// Writes every byte to `fd`, again after an interrupted write; false on an error.
bool writeFully(int fd, const char* bytes, size_t size);

// A stream into `fd`, which close closes. False when the buffer cannot be
// allocated (the stream then writes unbuffered) or the stream's record cannot
// (it then writes nothing and fails).
bool open(XalOut* out, int fd, size_t capacity = xal::out_stream::kDefaultBuffer);

// The console: a stream into `fd` on `record`, which the caller keeps, so that
// opening it allocates at most its buffer; without one it writes through
// `spare` (kSpareBuffer bytes, see lend). Nothing it does closes `fd`.
void openConsole(XalOut* out, XalDescriptorOut* record, int fd, char* spare);

// The descriptor record of a stream opened by `open` or `openConsole`, or null for any other.
XalDescriptorOut* descriptorOf(const XalOut* out);

// The descriptor of a stream opened by `open`, `openConsole` or over a C stream, else -1.
int descriptor(const XalOut* out);

// Kept texts written to the stream hand back the pages of `trail` (null: none).
void followTrail(XalOut* out, XalTrail* trail);

}  // namespace xal::descriptor_out
