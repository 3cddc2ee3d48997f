// Records written against the bytes their record file holds already: a new
// file is begun only where they differ, so a build that changes nothing
// writes nothing.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/out_stream.h"

struct XalComparedOut {
  XalOut out;            // first: its device finds the rest through it
  std::string_view old;  // the record file's bytes
  size_t matched = 0;    // how many of them the records written so far repeat, while they do
  bool differs = false;
  const std::string* beside = nullptr;  // the record file's path, beside which the new file is made
  std::string* temporary = nullptr;     // the new file's name, once it is made
  std::string* error = nullptr;         // why a write failed
  std::string createError;              // why the new file could not be made
  std::FILE* file = nullptr;            // the new file
  std::vector<char> buffer;
};

namespace xal::compared_out {

// Records written to `compared->out` are compared with `old`, the bytes of
// the record file at `path`; the new file's name goes to `temporary`.
void open(XalComparedOut* compared, std::string_view old, const std::string& path, std::string* temporary,
          std::string* error);

// Once the records are written and `out` flushed: whether they are the old bytes exactly.
bool same(const XalComparedOut& compared);

// The new file, `file`, holding every record written, flushed (made now
// when the records are the start of the old bytes); false on a failure.
bool finish(XalComparedOut* compared);

}  // namespace xal::compared_out
