// What the decode tests share: a table compiled in-process by its real
// compiler's run sequence, and a record file decoded into memory.
#pragma once

#include <string>

#include "tests/support/compile_in_process.h"
#include "tests/support/files.h"
#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/decode/decode.h"

namespace xaltest {

// The record file that the compiler of `kind` writes for `source`.
inline std::string compileSource(XalTableKind kind, const std::string& source, const TempDir& dir) {
  const std::string sourcePath = dir.file("table.src");
  const std::string recordPath = dir.file("table.dat");
  writeFile(sourcePath, source);
  compileInProcess(tableNamed(xal::table_kind::word(kind)), sourcePath, recordPath);
  return readFile(recordPath);
}

struct Decoded {
  std::string text;
  XalDecodeSummary summary;
};

inline Decoded decodeToText(const std::string& records, XalTableKind kind, XalDecodeFormat format) {
  XalOut out;
  xal::out_stream::openMemory(&out);
  Decoded decoded;
  decoded.summary = xal::decode::decodeRecords(records, kind, format, &out);
  decoded.text.assign(out.buffer != nullptr ? out.buffer : "", out.used);
  xal::out_stream::close(&out);
  return decoded;
}

}  // namespace xaltest
