// Standard output that carries exactly the bytes written to it.
#pragma once

#include <cstdio>

namespace xal::binary_output {

// Turns off the line-end translation of `stream` where the system has one
// (Windows text mode would make every LF a CR LF, and a decoded table would
// then compile back to other bytes).
void untranslated(std::FILE* stream);

}  // namespace xal::binary_output
