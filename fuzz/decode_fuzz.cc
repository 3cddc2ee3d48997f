// Fuzz target: the input as a record file of every kind, decoded in every
// format. Nothing may crash, and a file that decodes must be one its compiler
// writes again from the decoded source, byte for byte.
#include <string>
#include <string_view>

#include "fuzz/harness.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/decode/decode.h"

namespace {

// Runs the kind's compiler in this process on the scratch source and returns the bytes of the
// record file it wrote. The result is empty when the run leaves no record file.
std::string compileAs(XalTableKind kind, std::string_view source) {
  xal::fuzz::writeSource(source);
  // The scratch path is the same for each run, so without this a compile that writes nothing would
  // hand back the records of an earlier one.
  xal::fuzz::removeRecordFile();
  const char* argv[] = {"tool", xal::fuzz::sourcePath(), xal::fuzz::recordPath()};
  XalArena arena;
  XalOut console;
  xal::out_stream::openMemory(&console);
  XalEnv env{&arena, &console};
  xal::registry::ofKind(kind)->runProgram(3, argv, &env);
  xal::out_stream::close(&console);
  xal::zero_alloc::release(&arena);
  std::string records;
  xal::fuzz::readFile(xal::fuzz::recordPath(), &records);
  return records;
}

XalDecodeSummary decodeInto(std::string_view file, XalTableKind kind, XalDecodeFormat format, std::string* text) {
  XalOut out;
  xal::out_stream::openMemory(&out);
  const XalDecodeSummary summary = xal::decode::decodeRecords(file, kind, format, &out);
  // The buffer may be null, and assign needs a real pointer, so an empty string stands in.
  text->assign(out.buffer != nullptr ? out.buffer : "", out.used);
  xal::out_stream::close(&out);
  return summary;
}

// The source format's summary is the reference that the other formats and the record file test are
// held against.
void checkKind(std::string_view file, XalTableKind kind) {
  std::string source;
  const XalDecodeSummary summary = decodeInto(file, kind, XAL_DECODE_SOURCE, &source);
  for (const XalDecodeFormat format : {XAL_DECODE_ANNOTATED, XAL_DECODE_JSON}) {
    std::string text;
    const XalDecodeSummary other = decodeInto(file, kind, format, &text);
    if (other.faulty != summary.faulty || other.records != summary.records) {
      xal::fuzz::fail("the formats disagree on the records", xal::fuzz::hexDump(file));
    }
  }
  XalDecodeFault fault;
  uint64_t records = 0;
  // The test answers true for a good file while faulty is true for a bad one, so equal values are
  // the disagreement.
  if (xal::decode::isRecordFile(file, kind, &fault, &records) == summary.faulty) {
    xal::fuzz::fail("the record file test disagrees with the decode", xal::fuzz::hexDump(file));
  }
  if (summary.faulty) {
    // The order must be recordOffset <= offset <= size; a fault exactly at the end of the file is
    // allowed.
    if (fault.offset > file.size() || fault.recordOffset > fault.offset) {
      xal::fuzz::fail("a fault lies outside the file", xal::fuzz::hexDump(file));
    }
    return;
  }
  const std::string again = compileAs(kind, source);
  if (again != file) {
    xal::fuzz::fail(
        std::string("the decoded ") + std::string(xal::table_kind::word(kind)) + " source compiles to other bytes",
        xal::fuzz::describeDifference(file, again) + "\nsource:\n" + xal::fuzz::hexDump(source));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  for (const XalTableKind kind : xal::registry::kinds()) checkKind(file, kind);
  return 0;
}
