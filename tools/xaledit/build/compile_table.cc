// The compilers' own parse and layout, run without their console: the
// records go to a temporary file in the record file's folder, which is
// flushed to disk and then renamed over the old record file.
#include "tools/xaledit/build/compile_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/last_line.h"
#include "tools/xaledit/platform/file_view.h"
#include "tools/xaledit/platform/replace_file.h"

namespace xal::build {

namespace {

// The last line the parser printed: on a failure, its reason.
std::string lastLine(const XalOut& console) {
  return xal::last_line::of(std::string_view(console.buffer != nullptr ? console.buffer : "", console.used));
}

bool sameBytes(const std::string& a, const std::string& b) {
  XalFileView first;
  XalFileView second;
  std::string why;
  bool same = xal::file_view::open(&first, a.c_str(), &why) == XAL_FILE_OK &&
              xal::file_view::open(&second, b.c_str(), &why) == XAL_FILE_OK &&
              xal::file_view::bytes(first) == xal::file_view::bytes(second);
  xal::file_view::close(&first);
  xal::file_view::close(&second);
  return same;
}

// Writes the records to a temporary file and renames it over the target.
XalCompileOutcome writeRecords(const XalRegisteredTable& table, const void* first, const XalOutputTarget& target) {
  XalCompileOutcome outcome;
  outcome.result = XAL_COMPILE_WRITE_FAILED;
  std::string temporary;
  std::FILE* stream = xal::replace_file::createBeside(target.path, &temporary, &outcome.message);
  if (stream == nullptr) return outcome;
  XalOut file;
  xal::out_stream::open(&file, stream);
  const uint64_t records = table.writeRecords(first, &file);
  std::string reason;
  bool ok = xal::out_stream::flush(&file);
  if (!ok) reason = std::strerror(errno);
  if (ok && target.exists) xal::replace_file::keepOwner(stream, target.owner, target.group);
  if (ok) ok = xal::replace_file::settle(stream, target.exists, target.mode, &reason);
  const bool closed = xal::out_stream::close(&file);
  if (ok && !closed) reason = std::strerror(errno);
  ok = ok && closed;
  if (ok && target.exists && sameBytes(temporary, target.path)) {
    xal::replace_file::discard(temporary);  // not touched: its time stays for make-style tools
    outcome = XalCompileOutcome{XAL_COMPILE_WRITTEN, records, "", true};
    return outcome;
  }
  // Other hard links keep the old records: a game reading the file through one reads on undisturbed.
  if (ok && xal::replace_file::renameOver(temporary, target.path, &reason)) {
    outcome.result = XAL_COMPILE_WRITTEN;
    outcome.records = records;
    return outcome;
  }
  outcome.message = "cannot write " + target.path + ": " + reason;
  xal::replace_file::discard(temporary);
  return outcome;
}

}  // namespace

XalCompileOutcome compileTable(const std::string& sourcePath, XalTableKind kind, const XalOutputTarget& target,
                               const std::string* bytes) {
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  if (table == nullptr) return XalCompileOutcome{XAL_COMPILE_REJECTED, 0, "no compiler for this kind", false};
  XalArena arena;
  XalOut console;  // the compiler's lines: only a failure's is shown
  xal::out_stream::openMemory(&console);
  XalEnv env{&arena, &console};
  if (bytes != nullptr) {
    env.sourceBytes = bytes->data();
    env.sourceSize = bytes->size();
  }
  XalCompileOutcome outcome;
  const void* first = nullptr;
  const uint8_t result = table->readRecords(sourcePath.c_str(), &env, &first);
  if (result == XAL_PARSE_FAILED || result == 0) {
    outcome.message = lastLine(console);
  } else {
    outcome = writeRecords(*table, first, target);  // the records may point into the mapped source: written first
  }
  xal::out_stream::close(&console);
  xal::zero_alloc::release(&arena);
  return outcome;
}

}  // namespace xal::build
