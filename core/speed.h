// The one interface through which a faster way of running a compile plugs
// into the plain pipeline: the driver and the parse frame call it at named
// points, and a run without it (a null `XalEnv::speed`) does nothing extra.
// Whatever it does, every stream receives exactly the bytes of the plain run.
#pragma once

#include <cstddef>
#include <cstdint>

struct XalArena;
struct XalOut;
struct XalParse;
struct XalSource;

// The files of one run, as the driver hands them to the hooks.
struct XalRunFiles {
  const char* sourcePath;
  const char* recordPath;
  XalOut* file;  // the record file: open once `fileOpen`
  XalOut* console;
  XalArena* arena;
  bool writesRecords;               // the kind has the layout's records written at all
  bool echoes;                      // the layout prints echo lines in the walk after the verdict
  bool readsAhead;                  // an entry costs more to read than to write
  bool fileOpen = false;            // the record file is open
  bool writtenDuringParse = false;  // it was opened before the parse: records went to it as they completed
};

// A record list and its layout, for a walk that does not know the record type.
struct XalRecordWalk {
  uint32_t kind;
  const void* first;  // the first record behind the head record, or null
  const void* layout;
  // Up to `count` records from `from`, their bytes to `file` and their echo
  // to `console` (either may be null); returns the record after them.
  const void* (*write)(const XalRecordWalk* walk, const void* from, size_t count, XalOut* file, XalOut* console);
};

// Reads the plain records of `parse`'s source while it stands before `upTo`,
// each handed on as the parse would (to its record file, or kept in `first`
// to `last`); returns where they end. A record that is not plain (it prints
// anything but its echo, ends the table or the parse, or needs conversion)
// sets `*stopped` and is left out: the return value is its first byte.
struct XalChunkList {
  void* first = nullptr;
  void* last = nullptr;
};
struct XalEntryReader {
  const char* (*readPlain)(const XalEntryReader* self, XalParse* parse, const char* upTo, XalChunkList* list,
                           bool* stopped);
};

struct XalSpeed {
  // Before the parse, once: what the run does beyond the plain steps is
  // decided here. May open the record file (`fileOpen` and `writtenDuringParse`).
  void (*beforeParse)(XalSpeed* self, XalRunFiles* files);
  // Opens the parser's source (false: the plain open is used) and may start
  // reading records ahead of the parse with `reader`.
  bool (*beginParse)(XalSpeed* self, XalParse* parse, const char* path, const XalEntryReader* reader);
  // Per record, once the parse has reached `parse->aheadAt`: takes what was
  // read ahead for it into `taken` and moves `aheadAt` on (null: no more).
  void (*takeAhead)(XalSpeed* self, XalParse* parse, XalChunkList* taken);
  // The parse has ended: whatever ran beside it ends too.
  void (*endParse)(XalSpeed* self, XalParse* parse);
  // After the verdict, when the record file is not open yet: opens it, or
  // prints the failure line (false).
  bool (*openRecordFile)(XalSpeed* self, XalRunFiles* files);
  // The walk after the verdict; false leaves it to the plain walk.
  bool (*walk)(XalSpeed* self, XalRunFiles* files, const XalRecordWalk* records);
  // The end of the run: closes the record file (printing a write failure).
  void (*endRun)(XalSpeed* self, XalRunFiles* files);
};
