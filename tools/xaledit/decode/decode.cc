// The decode loop: record after record from the start of the file, each one
// written as soon as it is known to be whole and one that a source can give.
#include "tools/xaledit/decode/decode.h"

#include "tools/xaledit/decode/annotated_format.h"
#include "tools/xaledit/decode/json_format.h"
#include "tools/xaledit/decode/source_format.h"

namespace xal::decode {

namespace {

void writeRecord(XalOut* out, std::string_view file, const XalDecodedRecord& record, XalDecodeFormat format) {
  switch (format) {
    case XAL_DECODE_SOURCE:
      writeSourceRecord(out, file, record);
      break;
    case XAL_DECODE_ANNOTATED:
      writeAnnotatedRecord(out, file, record);
      break;
    case XAL_DECODE_JSON:
      writeJsonRecord(out, file, record);
      break;
  }
}

void writeEnd(XalOut* out, std::string_view file, uint64_t records, XalDecodeFormat format) {
  if (format == XAL_DECODE_SOURCE) writeSourceEnd(out);
  if (format == XAL_DECODE_ANNOTATED) writeAnnotatedEnd(out, records, file.size());
}

}  // namespace

XalDecodeSummary decodeRecords(std::string_view file, XalTableKind kind, XalDecodeFormat format, XalOut* out,
                               const XalFileView* mapping) {
  constexpr uint64_t kReleaseStep = uint64_t{8} << 20;
  XalDecodeSummary summary;
  uint64_t offset = 0;
  uint64_t released = 0;
  for (;;) {
    XalDecodedRecord record;
    const XalRecordRead read =
        xal::record_reader::read(file, offset, kind, summary.records + 1, &record, &summary.fault);
    if (read == XAL_RECORD_FAULT) {
      summary.faulty = true;
      return summary;  // a source table without its last line does not pass for a whole one
    }
    if (read == XAL_RECORD_NONE) break;
    writeRecord(out, file, record, format);
    ++summary.records;
    offset += record.size;
    if (mapping != nullptr && offset - released >= kReleaseStep) {
      xal::file_view::releaseBefore(*mapping, static_cast<size_t>(offset));
      released = offset;
    }
  }
  writeEnd(out, file, summary.records, format);
  return summary;
}

bool isRecordFile(std::string_view file, XalTableKind kind, XalDecodeFault* fault, uint64_t* records) {
  uint64_t offset = 0;
  *records = 0;
  for (;;) {
    XalDecodedRecord record;
    const XalRecordRead read = xal::record_reader::read(file, offset, kind, *records + 1, &record, fault);
    if (read == XAL_RECORD_FAULT) return false;
    if (read == XAL_RECORD_NONE) return true;
    ++*records;
    offset += record.size;
  }
}

std::string describeFault(const XalDecodeFault& fault) {
  return "record " + std::to_string(fault.recordNumber) + " (at byte offset " + std::to_string(fault.recordOffset) +
         "): " + fault.what;
}

}  // namespace xal::decode
