// The output rule. A source table is text and every record holds at least
// one 0x00 byte (the end of its text), so no source table passes for a
// record file; a file that decodes to whole records of the kind is one that a
// build or a compiler wrote, and replacing it loses nothing hand-written.
#include "tools/xaledit/build/output_guard.h"

#include "tools/registry/table_registry.h"
#include "tools/xaledit/decode/decode.h"
#include "tools/xaledit/platform/file_view.h"
#include "tools/xaledit/platform/target_file.h"
#include "xal/records.h"

namespace xal::build {

namespace {

constexpr uint32_t kClassMask = 0xFC000000u;  // bits 26 to 31: the class of an identifier

// Why `bytes`, which hold no whole records of `kind`, are no record file.
std::string whyNoRecordFile(std::string_view bytes, XalTableKind kind, const XalDecodeFault& fault) {
  if (bytes.find('\0') == std::string_view::npos) {
    return bytes.find("END OF FILE\t") != std::string_view::npos
               ? "it is a source table (text with the line \"END OF FILE\"), not a record file"
               : "it is text, not a record file (every record holds a 0x00 byte)";
  }
  return "it is not a " + std::string(xal::table_kind::word(kind)) +
         " record file: " + xal::decode::describeFault(fault);
}

// Whether every record of `bytes`, read as records of `kind`, has an identifier of that kind's class.
bool everyIdentifierOfItsClass(std::string_view bytes, XalTableKind kind) {
  const uint32_t classBits = xal::table_kind::recordKind(kind);
  XalDecodedRecord record;
  XalDecodeFault fault;
  for (uint64_t offset = 0, number = 1;; offset += record.size, ++number) {
    const XalRecordRead read = xal::record_reader::read(bytes, offset, kind, number, &record, &fault);
    if (read == XAL_RECORD_NONE) return true;
    if (read == XAL_RECORD_FAULT || (record.identifier & kClassMask) != classBits) return false;
  }
}

// A record file of another kind that happens to read as one of `kind` too (a
// death record file reads as talk records): its identifiers all carry the
// other kind's class, and not all carry this kind's. Empty when it is none.
std::string otherKindHeld(std::string_view bytes, XalTableKind kind) {
  if (everyIdentifierOfItsClass(bytes, kind)) return {};
  for (const XalTableKind other : xal::registry::kinds()) {
    if (other == kind || !everyIdentifierOfItsClass(bytes, other)) continue;
    return "it holds " + std::string(xal::table_kind::word(other)) + " records (every identifier is of the " +
           std::string(xal::table_kind::word(other)) + " class), not " + std::string(xal::table_kind::word(kind)) +
           " records";
  }
  return {};
}

// True when `bytes` are whole records of `kind` with every identifier of its class.
bool holdsOnlyRecordsOfItsClass(std::string_view bytes, XalTableKind kind) {
  size_t count = 0;
  xal_fault fault;
  return xal_records_check(xal::table_kind::recordKind(kind), bytes.data(), bytes.size(), 0, &count, &fault) == XAL_OK;
}

bool holdsRecords(const std::string& path, XalTableKind kind, std::string* error) {
  XalFileView file;
  std::string reason;
  if (xal::file_view::open(&file, path.c_str(), &reason) != XAL_FILE_OK) {
    *error = "cannot read it to see whether it is a record file: " + reason;
    return false;
  }
  XalDecodeFault fault;
  uint64_t records = 0;
  const std::string_view bytes = xal::file_view::bytes(file);
  // The common case, an earlier build's own file, in one pass: whole records whose identifiers are all of the class.
  if (holdsOnlyRecordsOfItsClass(bytes, kind)) {
    xal::file_view::close(&file);
    return true;
  }
  bool recordFile = xal::decode::isRecordFile(bytes, kind, &fault, &records);
  if (!recordFile) *error = whyNoRecordFile(bytes, kind, fault);
  if (recordFile) *error = otherKindHeld(bytes, kind);
  recordFile = recordFile && error->empty();
  xal::file_view::close(&file);
  return recordFile;
}

}  // namespace

bool checkOutput(const std::string& recordPath, XalTableKind kind, const std::vector<std::string>& sources, bool force,
                 XalOutputTarget* target, std::string* error) {
  *target = XalOutputTarget{};
  target->path = recordPath;
  XalTargetFile file;
  if (!xal::target_file::inspect(recordPath, sources, &file, error)) return false;
  if (!file.exists) return true;
  *target = XalOutputTarget{file.path, true, file.mode, file.owner, file.group};
  if (file.readOnly && !force) {
    *error = "it is read-only (give --force to replace it all the same)";
    return false;
  }
  return file.size == 0 || holdsRecords(target->path, kind, error);
}

}  // namespace xal::build
