// The speed part, plugged into the plain run through speed.h: what a run
// does beyond the plain steps is decided once, before the parse, from one
// probe of the source and the record file, into one plan.
#pragma once

#include <cstddef>

#include "core/driver.h"
#include "core/fast/arena_pages.h"
#include "core/fast/descriptor_out.h"
#include "core/fast/mapped_trail.h"
#include "core/fast/record_file.h"
#include "core/fast/vanished_source.h"
#include "core/speed.h"

struct XalChunkRead;

// The helper threads a run may use, for the processors it has.
struct XalThreadPlan {
  unsigned parseHelpers = 0;  // threads that read a large table's records ahead of the parse
  bool splitsWalk = false;    // a large table's record file and echo are formatted on threads of their own
  // A second processor does the system's part beside the parse: a page worker
  // maps the source ahead of the reader, and the record file is written on a
  // thread of its own. On one processor each only adds switches.
  bool pagesAhead = true;
  bool writesBeside = true;
};

// What a run does beyond the plain steps.
struct XalRunPlan {
  bool large = false;  // a regular source large enough for helper threads
  bool early = false;  // the record file was opened before the parse
  XalThreadPlan threads;
};

struct XalFastRun {
  XalSpeed speed;  // first: the driver knows only this
  XalRunPlan plan;
  bool threadsGiven = false;  // `plan.threads` holds as set instead of being counted
  XalRunProbe probed;         // the source and the record file as the run found them
  XalRecordFileOpened recordFile;
  XalChunkRead* ahead = nullptr;
  size_t chunksTaken = 0;  // chunks of records that helpers read and the parse took
  XalTrail trail;          // the walk's over the kept source, and the file half's of a split walk
  XalTrail fileTrail;
};

namespace xal::fast {

XalThreadPlan threadPlanFor(unsigned processors, bool readsAhead, bool recordsWaitForVerdict);

// The file half and the echo half of a walk at once, the file half on a
// second thread: for an echoing layout whose record file shares nothing with
// the console. Both halves only read the records.
void walkBothHalvesAtOnce(const XalRecordWalk* records, XalOut* file, XalOut* console, const XalTrail* trail);

// A run with every hook set and nothing decided yet.
void begin(XalFastRun* run);

// Record file steps that a run with the speed part never takes.
struct XalNoPlainRecordFile {
  static bool open(XalRunFiles*) { return false; }
  static void close(XalRunFiles*) {}
};

// The whole program: a console on descriptor 1, an arena of mapped pages,
// one run with the speed part.
template <class Node>
int main(const XalTool<Node>& tool, int argc, char** argv) {
  XalArena arena;
  arena.pages = &kMappedPages;
  XalOut console;
  XalDescriptorOut consoleDescriptor;
  char spare[xal::out_stream::kSpareBuffer];
  xal::descriptor_out::openConsole(&console, &consoleDescriptor, 1, spare);
  prepareProcess(&console);
  XalFastRun fast;
  begin(&fast);
  XalEnv env{&arena, &console};
  env.speed = &fast.speed;
  xal::driver::run<Node, XalNoPlainRecordFile>(tool, argc, argv, &env);
  xal::out_stream::flush(&console);
  return 0;
}

}  // namespace xal::fast
