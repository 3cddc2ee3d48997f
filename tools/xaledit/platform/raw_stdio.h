// Standard input and output as raw bytes, unbuffered on input, so a message
// is handled as soon as it has arrived (binary on Windows: no CR LF added).
#pragma once

#include <cstddef>

namespace xal::raw_stdio {

// Puts both in binary mode where the system translates line ends.
void useBinary();

// Reads what has arrived, up to `size` bytes: the count, 0 at the end of input, -1 on an error.
long readInput(char* buffer, size_t size);

// Writes every byte; false when standard output is gone.
bool writeOutput(const char* bytes, size_t size);

}  // namespace xal::raw_stdio
