// Writing a stream's full buffers on a second thread: the system copies the
// buffers handed over into the file while the caller fills the next. Only the
// stream's own functions call these; the stream's callers see no difference,
// write errors included, which the stream learns at its next hand-off, flush
// or close.
#pragma once

#include "core/fast/descriptor_out.h"

namespace xal::out_background {

// Gives an open, buffered descriptor stream a second buffer of the same size and writes
// its full buffers in the background from the first one on (a stream that
// never fills a buffer never starts the thread); false, the stream unchanged,
// when the second buffer cannot be had.
bool writeInBackground(XalOut* out);

// Hands the filled buffer to the writer and carries on in a free one, once
// the writer has freed one when none is.
void handOff(XalOut* out);

// Waits until everything handed off is written; false once a write failed.
bool drain(XalOut* out);

// Drains, stops the writer and frees every buffer but the stream's own; false once a write failed.
bool endBackground(XalOut* out);

}  // namespace xal::out_background
