// Files that import and export write: all of the new bytes or none of them.
#pragma once

#include <string>
#include <string_view>

namespace xal::sheet {

// Writes `bytes` to a new file renamed over `path`; false with the reason.
bool writeWhole(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace xal::sheet
