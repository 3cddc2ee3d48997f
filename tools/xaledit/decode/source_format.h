// A decoded record as a line of a source table that its compiler turns back
// into the very same record bytes.
#pragma once

#include <string_view>

#include "core/out_stream.h"
#include "tools/xaledit/decode/record_reader.h"

namespace xal::decode {

// The record's source line (a character's description may span lines).
void writeSourceRecord(XalOut* out, std::string_view file, const XalDecodedRecord& record);

// The line that ends every source table.
void writeSourceEnd(XalOut* out);

}  // namespace xal::decode
