// The comparing device: the bytes go to a new file only from the first
// difference on, the old bytes before it copied from the record file's mapping.
#include "tools/xaledit/build/compared_out.h"

#include <cerrno>
#include <cstring>

#include "tools/xaledit/platform/replace_file.h"

namespace xal::compared_out {

namespace {

XalComparedOut* comparedOf(XalOut* out) { return reinterpret_cast<XalComparedOut*>(out); }

bool writeToFile(XalComparedOut* compared, const char* bytes, size_t size) {
  // A size of zero is skipped, as happens when the very first block differs and there are no old
  // bytes to copy.
  if (size > 0 && std::fwrite(bytes, 1, size, compared->file) != size) {
    *compared->error = std::strerror(errno);
    return false;
  }
  return true;
}

// The new file, holding the old bytes that the records repeated so far.
bool begin(XalComparedOut* compared) {
  compared->differs = true;
  compared->file = xal::replace_file::createBeside(*compared->beside, compared->temporary, &compared->createError);
  if (compared->file == nullptr) {
    compared->temporary->clear();  // no file of this build's to throw away
    return false;
  }
  return writeToFile(compared, compared->old.data(), compared->matched);
}

bool write(XalOut* out, const char* bytes, size_t size) {
  XalComparedOut* compared = comparedOf(out);
  if (!compared->differs) {
    // matched never exceeds the old size, so the subtraction cannot wrap, and testing the size
    // first keeps memcmp inside the old bytes. With 10 old bytes and 8 matched, a block of 4
    // exceeds the 2 left and counts as different: the 8 are copied, then the 4 follow.
    const bool repeats = size <= compared->old.size() - compared->matched &&
                         std::memcmp(compared->old.data() + compared->matched, bytes, size) == 0;
    if (repeats) {
      compared->matched += size;
      return true;
    }
    if (!begin(compared)) return false;
  }
  return writeToFile(compared, bytes, size);
}

bool flush(XalOut* out) {
  if (!out->failed && out->used > 0 && !write(out, out->buffer, out->used)) out->failed = true;
  // The buffer is emptied even after a failure, so those bytes are not tried again.
  out->used = 0;
  XalComparedOut* compared = comparedOf(out);
  if (!out->failed && compared->file != nullptr && std::fflush(compared->file) != 0) {
    *compared->error = std::strerror(errno);
    out->failed = true;
  }
  return !out->failed;
}

// The new file stays open here; finish still needs it.
bool close(XalOut* out) { return flush(out); }

XalOutDevice kCompared{write, nullptr, flush, close, nullptr};

}  // namespace

void open(XalComparedOut* compared, std::string_view old, const std::string& path, std::string* temporary,
          std::string* error) {
  // The old bytes, path and strings are referred to, not copied, so they must outlive the output.
  // Progress fields are not reset, so a fresh object is expected.
  compared->old = old;
  compared->beside = &path;
  compared->temporary = temporary;
  compared->error = error;
  compared->buffer.resize(xal::out_stream::kDefaultBuffer);
  compared->out.buffer = compared->buffer.data();
  compared->out.capacity = compared->buffer.size();
  compared->out.lent = true;
  compared->out.device = &kCompared;
}

bool same(const XalComparedOut& compared) {
  // The length test catches records that stop early and merely repeat the start of the old bytes.
  return !compared.out.failed && !compared.differs && compared.matched == compared.old.size();
}

bool finish(XalComparedOut* compared) {
  // If 6 bytes were written and all repeat the first 6 of 10, no difference has started a file
  // yet, so begin makes one holding those 6.
  if (compared->out.failed || (!compared->differs && !begin(compared))) return false;
  if (std::fflush(compared->file) == 0) return true;
  *compared->error = std::strerror(errno);
  return false;
}

}  // namespace xal::compared_out
