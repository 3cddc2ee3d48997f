// A first look at a table before it is read: whether it can be read twice
// (by the compiler's parser, then by the walk), its size and first bytes.
#pragma once

#include <cstdint>
#include <string>

namespace xal::probe {

// Why a pipe or a device is refused: the compiler's parser reads a table, then the walk reads it again.
inline constexpr char kNotRegular[] = "it is not a regular file, and a table is read twice";

// Why the file at `path` cannot be read as a table, or empty when it can;
// then its size goes to `size` and its first four bytes (or fewer) to `start`.
// A folder, a pipe or a device is refused without being read.
std::string unreadableBecause(const std::string& path, uint64_t* size, std::string* start);

}  // namespace xal::probe
