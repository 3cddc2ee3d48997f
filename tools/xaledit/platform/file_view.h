// A whole file's bytes, mapped read-only: a record file or a table of any
// size is read in place, with memory bounded by the pages being looked at.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/xaledit/platform/file_kind.h"

struct XalFileView {
  const char* data = nullptr;
  size_t size = 0;
};

namespace xal::file_view {

// Maps the regular file at `path`; otherwise says why (it cannot be opened, or
// it is a folder, a pipe or a device, which is refused without waiting for a
// writer), with the reason in words in `error`.
XalFileResult open(XalFileView* file, const char* path, std::string* error);

void close(XalFileView* file);

// Hands the whole pages before `offset` back to the system: a reader that
// has passed them reads them no more, so a huge file never stays resident.
void releaseBefore(const XalFileView& file, size_t offset);

// The same for the whole pages within [from, to): a reader that has passed a
// stretch of the file while others read elsewhere in it.
void releaseBetween(const XalFileView& file, size_t from, size_t to);

inline std::string_view bytes(const XalFileView& file) { return std::string_view(file.data, file.size); }

}  // namespace xal::file_view
