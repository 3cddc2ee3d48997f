// What stands at a path before it is opened: a folder, a pipe or a device is
// refused by its status alone, since opening a named pipe waits for a writer
// and reading one uses it up.
#pragma once

#include <string>

namespace xal::file_kind {

// Why `path` is not a regular file this process may open.
inline constexpr char kNotRegular[] = "it is not a regular file";
inline constexpr char kFolder[] = "it is a folder";

// True when `path` names a regular file (or a link to one); false with the
// reason in `error`: kFolder, kNotRegular, or the system's reason.
bool readableRegular(const char* path, std::string* error);

}  // namespace xal::file_kind
