// The spot of a finding in a table made from another file (a sheet's cells),
// named as that file's designer knows it, in place of a line and column.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct XalSpotName {
  std::string file;   // the file the designer edits: "game.ods"
  std::string place;  // where in it: "talk!E17"; empty when the spot is unknown
};

// Names the spot of a byte offset of the table; empty for a table that is its own file.
using XalSpotNamer = std::function<XalSpotName(uint64_t offset)>;
