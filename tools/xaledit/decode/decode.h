// xaledit decode: shows what a record file holds, as a source table that
// compiles back to the same bytes, annotated, or as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/out_stream.h"
#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/decode/record_reader.h"
#include "tools/xaledit/platform/file_view.h"

enum XalDecodeFormat : unsigned char {
  XAL_DECODE_SOURCE,     // a source table that its compiler turns back into the same bytes
  XAL_DECODE_ANNOTATED,  // each field at its offset, with its bytes and meaning
  XAL_DECODE_JSON,       // one JSON object a record
};

// What a decode went through: the records written, and the first record that
// no source can give, when there is one (the decode stops before it).
struct XalDecodeSummary {
  uint64_t records = 0;
  bool faulty = false;
  XalDecodeFault fault;
};

namespace xal::decode {

// Decodes `file`, a record file of `kind`, onto `out` in `format`. When the
// bytes are `mapping`'s, the pages decoded are handed back as it goes.
XalDecodeSummary decodeRecords(std::string_view file, XalTableKind kind, XalDecodeFormat format, XalOut* out,
                               const XalFileView* mapping = nullptr);

// Whether every byte of `file` belongs to a record of `kind` that a source
// can give (an empty file is an empty record file); the first fault if not.
bool isRecordFile(std::string_view file, XalTableKind kind, XalDecodeFault* fault, uint64_t* records);

// "record N (at byte offset M): WHAT", for a diagnostic line.
std::string describeFault(const XalDecodeFault& fault);

}  // namespace xal::decode
