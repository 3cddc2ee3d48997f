// The process set-up of a run with a mapped source: a closed console pipe
// raises no signal, and a source that shrinks under the run (another program
// rewriting it) ends the run with a message and the verdict, exit status 0.
#pragma once

#include "core/out_stream.h"

namespace xal::fast {

// Sets up the process for a run whose console is `console`.
void prepareProcess(XalOut* console);

// Names the record file, opened before the parse, that a run ending on a
// vanished source removes (null: none).
void watchRecordFile(const char* path);

}  // namespace xal::fast
