// The record file of a run with the speed part: opened before the parse when
// records can go to it as they complete, a large one written over in place
// (on a second thread when the plan has one), removed when a write fails.
#pragma once

#include <sys/stat.h>

#include "core/out_stream.h"
#include "core/speed.h"

// What one probe found of the source and of the record file.
struct XalRunProbe {
  bool sourceFound = false;
  struct stat source {};
  bool recordFound = false;
  int recordError = 0;  // errno of the probe when not found
  struct stat record {};
};

// How a record file is written: a large source's in large pieces, and
// `beside` on a thread of its own.
struct XalRecordFileWay {
  bool large = false;
  bool beside = true;
};

// A record file as opened: `writtenOver` when its old bytes are written over
// in place, so that the close, or a stop signal before it, cuts it to what
// the run wrote.
struct XalRecordFileOpened {
  bool writtenOver = false;
};

namespace xal::fast {

// Both files, stat'ed once.
XalRunProbe probe(const char* sourcePath, const char* recordPath);

// Whether the probed source is a regular file large enough for helper threads.
bool isLarge(const XalRunProbe& probe);

// Opens the record file before the parse when records can be written to it
// as they complete: it is a regular file (or none yet) that is neither the
// source nor the console. False, and nothing printed, in every other case.
bool openRecordFileEarly(XalOut* file, const char* path, XalRecordFileWay way, const XalRunProbe& probe,
                         const XalOut* console, XalRecordFileOpened* opened);

// Opens the record file after the verdict, created or truncated (a large
// one apart from the `probe`d source and the console: written over in place,
// cut at the close); prints the failure line. Writing over the source moves
// the kept texts away first.
bool openRecordFile(XalOut* file, const char* path, XalRecordFileWay way, const XalRunProbe& probe, XalArena* arena,
                    XalOut* console, XalRecordFileOpened* opened);

// Whether the record file is a regular file that is not the console's: its
// bytes and the console's lines can then be written in any order.
bool separateFromConsole(const XalOut* file, const XalOut* console);

// Flushes, cuts a file written over in place to its new length and closes the
// record file; after a write error prints its line and removes an incomplete
// regular file.
void closeRecordFile(XalOut* file, const char* path, XalOut* console, XalRecordFileOpened opened);

}  // namespace xal::fast
