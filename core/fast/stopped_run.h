// A run stopped by a signal while its record file is written over in place:
// the file is cut to what this run wrote, so that it never holds this run's
// records followed by an older run's.
#pragma once

namespace xal::stopped_run {

// The stop signals whose default is to end the process (SIGTERM, SIGINT,
// SIGHUP, ...) cut the file open on `fd` to the bytes written to it so far
// before the process ends by the same signal, from now until `forget`. A
// signal this process ignores, or that has a handler already, is left alone.
void cutOnStop(int fd);

// The file is whole or closed: a stop signal from now on cuts nothing.
void forget();

// Around each write to a descriptor: true when it is the file a stop cuts, and
// then `endWrite` follows the write. Once a stop has come, a write to that
// file does not begin (the thread waits for the end of the process), and the
// cut waits for the writes under way.
bool beginWrite(int fd);
void endWrite();

}  // namespace xal::stopped_run
