// A decoded record as one JSON object on one line, for other tools.
#pragma once

#include <string_view>

#include "core/out_stream.h"
#include "tools/xaledit/decode/record_reader.h"

namespace xal::decode {

void writeJsonRecord(XalOut* out, std::string_view file, const XalDecodedRecord& record);

}  // namespace xal::decode
