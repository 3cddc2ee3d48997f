// The output rule. A source table is text and every record holds at least
// one 0x00 byte (the end of its text), so no source table passes for a
// record file; a file that decodes to whole records of the kind is one that a
// build or a compiler wrote, and replacing it loses nothing hand-written.
#include "build/output_guard.h"

#include "decode/decode.h"
#include "platform/mapped_file.h"
#include "platform/target_file.h"

namespace xal::build {

namespace {

// Why `bytes`, which hold no whole records of `kind`, are no record file.
std::string whyNoRecordFile(std::string_view bytes, XalTableKind kind, const XalDecodeFault& fault) {
  if (bytes.find('\0') == std::string_view::npos) {
    return bytes.find("END OF FILE\t") != std::string_view::npos
               ? "it is a source table (text with the line \"END OF FILE\"), not a record file"
               : "it is text, not a record file (every record holds a 0x00 byte)";
  }
  return "it is not a " + std::string(xal::kinds::word(kind)) + " record file: " + xal::decode::describeFault(fault);
}

bool holdsRecords(const std::string& path, XalTableKind kind, std::string* error) {
  XalMappedFile file;
  std::string reason;
  if (xal::mapped::open(&file, path.c_str(), &reason) != XAL_MAP_OK) {
    *error = "cannot read it to see whether it is a record file: " + reason;
    return false;
  }
  XalDecodeFault fault;
  uint64_t records = 0;
  const std::string_view bytes = xal::mapped::bytes(file);
  const bool recordFile = xal::decode::isRecordFile(bytes, kind, &fault, &records);
  if (!recordFile) *error = whyNoRecordFile(bytes, kind, fault);
  xal::mapped::close(&file);
  return recordFile;
}

}  // namespace

bool checkOutput(const std::string& recordPath, XalTableKind kind, const std::vector<std::string>& sources,
                 XalOutputTarget* target, std::string* error) {
  *target = XalOutputTarget{recordPath, false, 0};
  XalTargetFile file;
  if (!xal::target::inspect(recordPath, sources, &file, error)) return false;
  if (!file.exists) return true;
  *target = XalOutputTarget{file.path, true, file.mode};
  return file.size == 0 || holdsRecords(target->path, kind, error);
}

}  // namespace xal::build
