// The run sequence of every compiler, written once and given each table's
// values: usage, head record, parse, verdict, record file, writer.
#pragma once

#include <cstdint>
#include <string_view>

#include "messages.h"
#include "out_stream.h"
#include "parse_frame.h"
#include "processors.h"
#include "record_writer.h"
#include "side_task.h"
#include "zero_alloc.h"

template <class Node>
struct XalTool {
  std::string_view usage;
  const char* defaultRecordFile;
  uint32_t kind;
  uint8_t (*readFile)(Node** head, const char* path, XalEnv* env);
  const XalLayout<Node>* layout;
  bool readsAhead = false;  // helpers may read a large table: an entry costs more to read than to write
};

namespace xal::driver {

// Whether `path` is a regular file large enough for helper threads.
bool isLargeSource(const char* path);

// Opens the record file for writing, created or truncated; prints the failure
// line. The records of a `large` source are written on a second thread.
bool openRecordFile(XalOut* file, const char* path, bool large, XalArena* arena, XalOut* console);

// Opens the record file before the parse, when records can be written to it
// as they complete: it is a regular file (or none yet) that is neither the
// source nor the console. False, and nothing printed, in every other case.
bool openRecordFileEarly(XalOut* file, const char* path, bool large, const char* sourcePath, const XalOut* console);

// An old record file being emptied on a second thread while the parse goes on.
struct XalRecordFileCut {
  XalSideTask task;
  int fd = -1;  // the old file, open until the cut is over
};

// Starts emptying the old record file of a layout that writes only after the
// verdict, when it is a regular file that is neither the source nor the
// console and holds bytes: cutting a large file costs about as much as
// writing it. False, and nothing started, in every other case.
bool startCuttingOldRecordFile(XalRecordFileCut* cut, const char* path, const char* sourcePath, const XalOut* console);

// Returns once the old record file is empty (or the cut has failed: the open
// after the verdict truncates it again anyway).
void finishCuttingOldRecordFile(XalRecordFileCut* cut);

// Flushes and closes the record file; after a write error prints its line and
// removes an incomplete regular file.
void closeRecordFile(XalOut* file, const char* path, XalOut* console);

// Whether the record file is a regular file that is not the console's: its
// bytes and the console's lines can then be written in any order.
bool separateFromConsole(const XalOut* file, const XalOut* console);

// Names the record file, opened before the parse, that a run ending on a
// vanished source removes (null: none).
void watchRecordFile(const char* path);

inline std::string_view verdict(uint8_t parseResult) {
  return parseResult == XAL_PARSE_FAILED || parseResult == 0 ? xal::msg::kFailed : xal::msg::kDidntFail;
}

// One run on the given arena and console; the exit status is always 0.
template <class Node>
int run(const XalTool<Node>& tool, int argc, const char* const* argv, XalEnv* env) {
  if (argc < 2) {
    xal::out::text(env->console, tool.usage);
    return 0;
  }
  Node* head = xal::arena::record<Node>(env->arena);
  if (head == nullptr) {
    xal::out::text(env->console, xal::msg::kRecordAlloc);
    xal::out::text(env->console, xal::msg::kFailed);
    return 0;
  }
  const char* recordPath = argc >= 3 ? argv[2] : tool.defaultRecordFile;
  XalOut file;
  // A layout that echoes walks its records after the verdict anyway: it writes them then.
  const bool large = isLargeSource(argv[1]);
  const bool early = xal::writer::writesRecords(tool.kind, *tool.layout) && !tool.layout->echoes &&
                     openRecordFileEarly(&file, recordPath, large, argv[1], env->console);
  if (early) {
    env->sink = XalRecordSink{&file, tool.layout, xal::writer::writeBytesOnly<Node>};
    watchRecordFile(recordPath);
  }
  XalRecordFileCut cut;
  if (!early && large && xal::writer::writesRecords(tool.kind, *tool.layout)) {
    startCuttingOldRecordFile(&cut, recordPath, argv[1], env->console);
  }
  const uint8_t result = tool.readFile(&head, argv[1], env);
  finishCuttingOldRecordFile(&cut);
  env->sink = XalRecordSink{};
  xal::out::text(env->console, verdict(result));
  if (!early && !openRecordFile(&file, recordPath, large, env->arena, env->console)) return 0;
  XalTrail trail = xal::arena::trailOfNewestMapping(env->arena);
  const bool split = !early && env->splitsWalk && large && tool.layout->echoes &&
                     xal::writer::writesRecords(tool.kind, *tool.layout) && separateFromConsole(&file, env->console);
  // A single walk reads the kept texts in source order: a worker maps the pages ahead of it.
  if (large && !early && !split && trail.start != nullptr) trail.worker = xal::pages::start();
  if (early) {
    // The records are in the file already: only their echo lines are left.
    env->console->trail = &trail;
    xal::writer::walk(tool.kind, head->next, nullptr, *tool.layout, env->console);
    env->console->trail = nullptr;
  } else if (split) {
    // Each half hands back the pages it has passed; the slower one brings back what it still needs.
    XalTrail fileTrail = trail;
    file.trail = &fileTrail;
    env->console->trail = &trail;
    xal::writer::walkBothHalvesAtOnce(tool.kind, head->next, &file, *tool.layout, env->console);
    env->console->trail = nullptr;
  } else {
    file.trail = &trail;
    fnXalEditWriteList(tool.kind, head->next, &file, *tool.layout, env->console);
  }
  closeRecordFile(&file, recordPath, env->console);
  xal::pages::stop(trail.worker);
  watchRecordFile(nullptr);
  return 0;
}

// Sets up the process: a closed console pipe raises no signal, and a mapped
// source that shrinks under the run (another program rewriting it) ends the
// run with a message and the verdict on `console`, exit status 0.
void prepareProcess(XalOut* console);

// What a run does on threads of its own with `processors` to run on: how many
// helpers read a large table's records ahead of the parse, and whether the
// record file's bytes and the echo are formatted apart.
struct XalThreadPlan {
  unsigned parseHelpers = 0;
  bool splitsWalk = false;
};
XalThreadPlan threadPlanFor(unsigned processors, bool readsAhead, bool recordsWaitForVerdict);

template <class Node>
int main(const XalTool<Node>& tool, int argc, char** argv) {
  XalArena arena;
  XalOut console;
  xal::out::open(&console, 1);
  prepareProcess(&console);
  XalEnv env{&arena, &console};
  // Only a large table uses threads of its own: a small one does not wait for the count.
  if (argc >= 2 && isLargeSource(argv[1])) {
    const XalThreadPlan plan = threadPlanFor(xal::processors::ofThisProcess(), tool.readsAhead, tool.layout->echoes);
    env.parseHelpers = plan.parseHelpers;
    env.splitsWalk = plan.splitsWalk;
  }
  run(tool, argc, argv, &env);
  xal::out::flush(&console);
  return 0;
}

}  // namespace xal::driver
