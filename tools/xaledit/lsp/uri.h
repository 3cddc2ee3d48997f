// file: URIs and the paths they name.
#pragma once

#include <string>
#include <string_view>

namespace xal::uri {

// The path of a file: URI, percent escapes undone; empty for any other scheme.
// "file:///C:/games/talk.txt" gives "C:/games/talk.txt".
std::string toPath(std::string_view uri);

// The file: URI of an absolute path, with the bytes that need it escaped.
std::string fromPath(std::string_view path);

// The folder of a path ("" for none) and its last part.
std::string folderOf(std::string_view path);
std::string_view baseNameOf(std::string_view path);

}  // namespace xal::uri
