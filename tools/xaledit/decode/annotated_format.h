// A decoded record for a person reviewing a build: each field at its offset,
// with its bytes and what they mean.
#pragma once

#include <string_view>

#include "core/out_stream.h"
#include "tools/xaledit/decode/record_reader.h"

namespace xal::decode {

void writeAnnotatedRecord(XalOut* out, std::string_view file, const XalDecodedRecord& record);

// The closing line: how many records the file holds.
void writeAnnotatedEnd(XalOut* out, uint64_t records, uint64_t bytes);

}  // namespace xal::decode
