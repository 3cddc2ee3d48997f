// What stands at a path before it is opened: a folder, a pipe or a device is
// refused by its status alone, since opening a named pipe waits for a writer
// and reading one uses it up.
#pragma once

#include <string>

// Whether a path can be read as a whole file, or why not.
enum XalFileResult : unsigned char {
  XAL_FILE_OK,
  XAL_FILE_FAILED,       // it cannot be opened or read; the system says why
  XAL_FILE_FOLDER,       // it is a folder
  XAL_FILE_NOT_REGULAR,  // a pipe, a console or a device: it is not opened for reading
};

namespace xal::file_kind {

// Why `path` is not a regular file this process may open.
inline constexpr char kNotRegular[] = "it is not a regular file";
inline constexpr char kFolder[] = "it is a folder";

// XAL_FILE_OK when `path` names a regular file (or a link to one); otherwise
// why not, with the reason in words in `error`: kFolder, kNotRegular, or the system's.
XalFileResult readableRegular(const char* path, std::string* error);

}  // namespace xal::file_kind
