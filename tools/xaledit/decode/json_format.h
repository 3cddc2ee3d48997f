// A decoded record as one JSON object on one line, for other tools.
#pragma once

#include <string_view>

#include "decode/record_reader.h"
#include "out_stream.h"

namespace xal::decode {

void writeJsonRecord(XalOut* out, std::string_view file, const XalDecodedRecord& record);

}  // namespace xal::decode
