// Writes to a descriptor, directly or through the background writer.
#include "core/fast/descriptor_out.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "core/fast/out_background.h"
#include "core/fast/stopped_run.h"

namespace xal::descriptor_out {

namespace {

// Puts output streams on file descriptors by hanging a table of callbacks on each stream, kept as
// the first member of a larger record so that the stream's device pointer can be cast back to it.
// Buffered bytes go out through writeFully, or through the background writer once one is attached.
// Kept texts take a second path: the passing callbacks advance a trail over the mapped source,
// then store in passFrom the next address worth a call.
XalDescriptorOut* recordOf(XalOut* out) { return reinterpret_cast<XalDescriptorOut*>(out->device); }

bool writeBytes(XalOut* out, const char* bytes, size_t size) { return writeFully(recordOf(out)->fd, bytes, size); }

// After a failed write the buffered bytes are dropped and `failed` stays set, so later flushes
// here write nothing and keep returning false.
bool flushBuffer(XalOut* out) {
  if (recordOf(out)->background != nullptr) return xal::out_background::drain(out);
  if (out->used > 0 && !out->failed && !writeFully(recordOf(out)->fd, out->buffer, out->used)) out->failed = true;
  out->used = 0;
  return !out->failed;
}

// Pending bytes go out first, while the descriptor is still open. The callback table lives inside
// the record, so deleting the record leaves out->device dangling until it is cleared.
bool closeDescriptor(XalOut* out) {
  XalDescriptorOut* record = recordOf(out);
  bool ok = record->background != nullptr ? xal::out_background::endBackground(out) : flushBuffer(out);
  if (!record->owned) return ok;
  if (record->fd >= 0 && ::close(record->fd) != 0) ok = false;
  delete record;
  out->device = nullptr;
  return ok;
}

void passingText(XalOut* out, const char* text) {
  XalTrail* trail = recordOf(out)->trail;
  xal::mapped_trail::follow(trail, text);
  out->passFrom = xal::mapped_trail::nextToFollow(trail);
}

// A memory stream has no descriptor to flush or close, and its follower belongs to the caller, so
// only the failure state is reported.
bool closeFollower(XalOut* out) { return !out->failed; }

void followerPassing(XalOut* out, const char* text) {
  XalTrail* trail = reinterpret_cast<XalTrailFollower*>(out->device)->trail;
  xal::mapped_trail::follow(trail, text);
  out->passFrom = xal::mapped_trail::nextToFollow(trail);
}

}  // namespace

void openMemoryFollowing(XalOut* out, XalTrailFollower* follower, XalTrail* trail) {
  xal::out_stream::openMemory(out);
  follower->device = XalOutDevice{nullptr, nullptr, nullptr, closeFollower, followerPassing};
  follower->trail = trail;
  out->device = &follower->device;
  out->passFrom = trail != nullptr ? xal::mapped_trail::nextToFollow(trail) : UINTPTR_MAX;
}

namespace {

bool writeAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    // A short write just moves the start: 100 bytes with 60 taken leaves 40 for the next turn.
    // Zero counts as an error, since retrying it could loop forever.
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool writeFully(int fd, const char* bytes, size_t size) {
  const bool guarded = xal::stopped_run::beginWrite(fd);
  const bool written = writeAll(fd, bytes, size);
  if (guarded) xal::stopped_run::endWrite();
  return written;
}

bool open(XalOut* out, int fd, size_t capacity) {
  auto* record = new (std::nothrow) XalDescriptorOut;
  if (record == nullptr) {
    *out = XalOut{};
    out->failed = true;
    // The descriptor was handed over with the call, so it is closed even when no stream comes of
    // it.
    if (fd >= 0) ::close(fd);
    return false;
  }
  // Full buffers are written as they come; the background writer takes them over (see writeInBackground).
  record->device = XalOutDevice{writeBytes, nullptr, flushBuffer, closeDescriptor, passingText};
  record->fd = fd;
  return xal::out_stream::openDevice(out, &record->device, capacity);
}

void openConsole(XalOut* out, XalDescriptorOut* record, int fd, char* spare) {
  *record = XalDescriptorOut{};
  record->device = XalOutDevice{writeBytes, nullptr, flushBuffer, closeDescriptor, passingText};
  record->fd = fd;
  // Keeps closeDescriptor from deleting a record that the caller owns.
  record->owned = false;
  if (!xal::out_stream::openDevice(out, &record->device))
    xal::out_stream::lend(out, spare, xal::out_stream::kSpareBuffer);
}

XalDescriptorOut* descriptorOf(const XalOut* out) {
  // The close callback serves as the type tag: a trail follower has a different one, and casting
  // its device to this record would read the wrong fields.
  if (out->device == nullptr || out->device->close != closeDescriptor) return nullptr;
  return reinterpret_cast<XalDescriptorOut*>(out->device);
}

int descriptor(const XalOut* out) {
  const XalDescriptorOut* record = descriptorOf(out);
  if (record != nullptr) return record->fd;
  return out->device == nullptr && out->file != nullptr ? ::fileno(out->file) : -1;
}

void followTrail(XalOut* out, XalTrail* trail) {
  XalDescriptorOut* record = descriptorOf(out);
  if (record == nullptr) return;
  record->trail = trail;
  // Below the next address the trail cares about, a kept text costs the stream no call.
  out->passFrom = trail != nullptr ? xal::mapped_trail::nextToFollow(trail) : UINTPTR_MAX;
}

}  // namespace xal::descriptor_out
