// file: URIs and the paths they name.
#pragma once

#include <string>
#include <string_view>

namespace xal::uri {

// The path of a file: URI, percent escapes undone and normalised; empty for
// any other scheme and for a file on another machine (a host other than
// localhost). "file:///C:/games/talk.txt" gives "C:/games/talk.txt".
std::string toPath(std::string_view uri);

// A path with "." and ".." parts resolved, as written (links are not
// followed), and no slash at its end.
std::string normalised(std::string_view path);

// Whether a normalised path lies in a normalised folder, at any depth.
bool inside(std::string_view path, std::string_view folder);

// The file: URI of an absolute path, with the bytes that need it escaped.
std::string fromPath(std::string_view path);

// The folder of a path ("" for none) and its last part.
std::string folderOf(std::string_view path);
std::string_view baseNameOf(std::string_view path);

}  // namespace xal::uri
