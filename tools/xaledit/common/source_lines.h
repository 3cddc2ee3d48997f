// Line and column of raw byte offsets in a table's bytes, and the line's
// bytes, found in one pass when diagnostics are printed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct XalPosition {
  uint64_t line = 0;    // 1-based; 0 when the file could not be read again
  uint64_t column = 0;  // 1-based, in bytes
  std::string text;     // the whole line, without its line end
};

// A table's bytes for positions.
struct XalSourceBytes {
  const char* bytes = nullptr;
  size_t size = 0;
  bool readable = false;  // an empty table is readable and has no bytes
};

namespace xal::source_lines {

// The raw offset reached from `offset` after `advance` characters as the
// compilers read them (a carriage return before a line feed is no character).
uint64_t advanced(const XalSourceBytes& source, uint64_t offset, uint64_t advance);

// Positions of `offsets`, which must be sorted.
std::vector<XalPosition> positionsOf(const XalSourceBytes& source, const std::vector<uint64_t>& offsets);

}  // namespace xal::source_lines
