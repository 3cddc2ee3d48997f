// The compilers' own parse and layout, run without their console: the
// records go to a temporary file in the record file's folder, which is
// flushed to disk and later renamed over the old record file.
#include "tools/xaledit/build/compile_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/build/compared_out.h"
#include "tools/xaledit/common/console_tail.h"
#include "tools/xaledit/common/last_line.h"
#include "tools/xaledit/platform/file_view.h"
#include "tools/xaledit/platform/replace_file.h"

namespace xal::build {

namespace {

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

// Writes the records to a new temporary file beside the target and puts it
// on disk; or, when the target holds them already, says so and leaves none.
XalCompiledTable writeRecords(const XalRegisteredTable& table, const void* first, const XalOutputTarget& target) {
  XalCompiledTable compiled;
  XalCompileOutcome& outcome = compiled.outcome;
  outcome.result = XAL_COMPILE_WRITE_FAILED;
  std::FILE* stream = xal::replace_file::createBeside(target.path, &compiled.temporary, &outcome.message);
  if (stream == nullptr) return compiled;
  XalOut file;
  xal::out_stream::open(&file, stream);
  const uint64_t records = table.writeRecords(first, &file);
  std::string reason;
  bool ok = xal::out_stream::flush(&file);
  if (!ok) reason = std::strerror(errno);
  // A record file that holds these bytes already stays as it is: the new
  // file, never to be used, is not put on disk but thrown away at once.
  const bool same = ok && target.exists && sameBytes(compiled.temporary, target.path);
  if (ok && !same && target.exists) xal::replace_file::keepOwner(stream, target.owner, target.group);
  if (ok && !same) ok = xal::replace_file::settle(stream, target.exists, target.mode, &reason);
  const bool closed = xal::out_stream::close(&file);
  if (ok && !closed) reason = std::strerror(errno);
  if (ok && closed) {
    outcome.result = XAL_COMPILE_WRITTEN;
    outcome.records = records;
    outcome.unchanged = same;
    if (same) throwAway(&compiled);
    return compiled;
  }
  outcome.message = "cannot write " + target.path + ": " + reason;
  throwAway(&compiled);
  return compiled;
}

// Writes the records against `old`, the bytes of the record file they
// replace: when they are those bytes, nothing is written at all; else a new
// temporary file beside it holds them, on disk.
XalCompiledTable writeOver(const XalRegisteredTable& table, const void* first, const XalOutputTarget& target,
                           std::string_view old) {
  XalCompiledTable compiled;
  XalCompileOutcome& outcome = compiled.outcome;
  outcome.result = XAL_COMPILE_WRITE_FAILED;
  std::string reason;
  XalComparedOut compared;
  xal::compared_out::open(&compared, old, target.path, &compiled.temporary, &reason);
  const uint64_t records = table.writeRecords(first, &compared.out);
  bool ok = xal::out_stream::flush(&compared.out);
  if (ok && xal::compared_out::same(compared)) {
    outcome.result = XAL_COMPILE_WRITTEN;
    outcome.records = records;
    outcome.unchanged = true;  // not touched: its time stays for make-style tools
    return compiled;
  }
  ok = ok && xal::compared_out::finish(&compared);
  std::FILE* stream = compared.file;
  if (ok) xal::replace_file::keepOwner(stream, target.owner, target.group);
  if (ok) ok = xal::replace_file::settle(stream, true, target.mode, &reason);
  if (stream != nullptr && std::fclose(stream) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (ok) {
    outcome.result = XAL_COMPILE_WRITTEN;
    outcome.records = records;
    return compiled;
  }
  outcome.message =
      !compared.createError.empty() ? compared.createError : "cannot write " + target.path + ": " + reason;
  throwAway(&compiled);
  return compiled;
}

// The records of a table compiled to the target: compared with its record
// file's bytes when it has one that can be read, else written whole.
XalCompiledTable writeCompiled(const XalRegisteredTable& table, const void* first, const XalOutputTarget& target) {
  XalFileView old;
  std::string why;
  if (!target.exists || xal::file_view::open(&old, target.path.c_str(), &why) != XAL_FILE_OK)
    return writeRecords(table, first, target);
  XalCompiledTable compiled = writeOver(table, first, target, xal::file_view::bytes(old));
  xal::file_view::close(&old);
  return compiled;
}

// The parse, on bytes in place, and the records written while the bytes are still there.
XalCompiledTable compileBytes(const XalRegisteredTable& table, const std::string& sourcePath, std::string_view bytes,
                              const XalOutputTarget& target) {
  XalCompiledTable compiled;
  XalConsoleTail console;  // the compiler's lines, a character table's echo among them: only a failure's is shown
  if (!xal::console_tail::start(&console)) {
    compiled.outcome.message = "not enough memory";
    return compiled;
  }
  XalArena arena;
  XalEnv env{&arena, &console.out};
  env.sourceBytes = bytes.data();
  env.sourceSize = bytes.size();
  const void* first = nullptr;
  const uint8_t result = table.readRecords(sourcePath.c_str(), &env, &first);
  if (result != XAL_PARSE_FAILED && result != 0) {
    compiled = writeCompiled(table, first, target);  // the records point into the bytes: written while they stand
    xal::console_tail::finish(&console);
  } else {
    compiled.outcome.message = xal::last_line::of(xal::console_tail::finish(&console));
  }
  xal::zero_alloc::release(&arena);
  return compiled;
}

}  // namespace

XalCompiledTable compileBeside(const std::string& sourcePath, XalTableKind kind, const XalOutputTarget& target,
                               const std::string* bytes) {
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  if (table == nullptr)
    return XalCompiledTable{XalCompileOutcome{XAL_COMPILE_REJECTED, 0, "no compiler for this kind", false}, {}};
  if (bytes != nullptr) return compileBytes(*table, sourcePath, *bytes, target);
  XalFileView view;
  std::string error;
  if (xal::file_view::open(&view, sourcePath.c_str(), &error) != XAL_FILE_OK) {
    return XalCompiledTable{
        XalCompileOutcome{XAL_COMPILE_REJECTED, 0, "cannot read " + sourcePath + ": " + error, false}, {}};
  }
  XalCompiledTable compiled = compileBytes(*table, sourcePath, xal::file_view::bytes(view), target);
  xal::file_view::close(&view);
  return compiled;
}

XalCompileOutcome putInPlace(XalCompiledTable* compiled, const XalOutputTarget& target) {
  if (compiled->outcome.result != XAL_COMPILE_WRITTEN || compiled->outcome.unchanged) return compiled->outcome;
  if (target.exists && sameBytes(compiled->temporary, target.path)) {
    throwAway(compiled);  // not touched: its time stays for make-style tools
    compiled->outcome.unchanged = true;
    return compiled->outcome;
  }
  // Other hard links keep the old records: a game reading the file through one reads on undisturbed.
  std::string reason;
  if (xal::replace_file::renameOver(compiled->temporary, target.path, &reason)) {
    compiled->temporary.clear();
    return compiled->outcome;
  }
  throwAway(compiled);
  return XalCompileOutcome{XAL_COMPILE_WRITE_FAILED, 0, "cannot write " + target.path + ": " + reason, false};
}

void throwAway(XalCompiledTable* compiled) {
  if (!compiled->temporary.empty()) xal::replace_file::discard(compiled->temporary);
  compiled->temporary.clear();
}

XalCompileOutcome compileTable(const std::string& sourcePath, XalTableKind kind, const XalOutputTarget& target,
                               const std::string* bytes) {
  XalCompiledTable compiled = compileBeside(sourcePath, kind, target, bytes);
  return putInPlace(&compiled, target);
}

}  // namespace xal::build
