// A record file's bytes, mapped read-only: a file of any size is decoded in
// place, with memory bounded by the pages being looked at.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct XalMappedFile {
  const char* data = nullptr;
  size_t size = 0;
};

// Why a file was not mapped, or that it was.
enum XalMapResult : unsigned char {
  XAL_MAP_OK,
  XAL_MAP_FAILED,       // it cannot be opened or mapped
  XAL_MAP_FOLDER,       // it is a folder
  XAL_MAP_NOT_REGULAR,  // a pipe, a console or a device: it is not opened for reading
};

namespace xal::mapped {

// Maps the regular file at `path`; otherwise says why, with the reason in words in `error`.
XalMapResult open(XalMappedFile* file, const char* path, std::string* error);

void close(XalMappedFile* file);

// Hands the whole pages before `offset` back to the system: a decode that
// has passed them reads them no more, so a huge file never stays resident.
void releaseBefore(const XalMappedFile& file, size_t offset);

inline std::string_view bytes(const XalMappedFile& file) { return std::string_view(file.data, file.size); }

}  // namespace xal::mapped
