// Files that import and export write: all of the new bytes or none of them.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace xal::sheet {

// Writes `bytes` to a new file renamed over `path`; false with the reason.
bool writeWhole(const std::string& path, std::string_view bytes, std::string* error);

// The same for bytes made in pieces, written one after another.
bool writeWhole(const std::string& path, std::span<const std::string_view> pieces, std::string* error);

}  // namespace xal::sheet
