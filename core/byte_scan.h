// Scanning a run of bytes for the few that the text conventions care about.
#pragma once

#include <cstddef>

namespace xal::scan {

// The first carriage return, NUL or 0x1A in [bytes, bytes + size), or nullptr.
const char* findTextSpecial(const char* bytes, size_t size);

}  // namespace xal::scan
