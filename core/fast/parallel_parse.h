// Reading a large table's records ahead of the parse, on helper threads, a
// chunk of the source at a time. A chunk begins at a line start past its
// nominal start; a helper reads the plain records from there into memory, in
// the layout of the record file (or keeps them, with their echo lines). The
// parse takes a chunk's records only when its own reading has come to exactly
// that chunk's first byte (so a record spanning lines that made the guess
// wrong costs time, never bytes) and reads the source itself wherever a record
// is not plain: the record file and the console receive exactly the bytes of
// a parse on one thread.
#pragma once

#include <cstddef>

#include "core/speed.h"

struct XalChunkRead;

namespace xal::parallel_parse {

inline constexpr size_t kChunkBytes = size_t{1} << 18;  // small enough that a 10 MB table keeps its helpers busy

// The first byte of chunk `k` of the source [start, end): `start` for chunk
// 0, else the first line start past start + k * kChunkBytes whose line holds
// two tabs (as the first line of an entry of every table read ahead does),
// or the first line start at all when none does within a chunk's length, and
// `end` when no line starts there.
const char* chunkStart(const char* start, const char* end, size_t k);

// Starts `helpers` threads reading chunks of `parse`'s source with `reader`,
// all but one in every `helpers` + 1 (from chunk 0, the parse reads that one
// itself): for a large mapped source read in place, the parse at its first
// byte. Null, with nothing started, in every other case.
XalChunkRead* start(const XalParse* parse, const XalEntryReader* reader, unsigned helpers);

// The first byte of the chunk that the parse comes to next.
const char* nextStart(const XalChunkRead* read);

// For a parse that has reached `nextStart`: passes over every chunk that it
// has gone past and takes the records of the one whose first byte it stands
// at, if any (their bytes to the parse's record file, their echo to its echo, the
// kept ones in `taken`; the parse then stands where they end). Returns the
// next chunk's first byte, or null once the parse reads on alone: its source
// needs conversion, a record stopped a helper, or the chunks have run out.
const char* takeReady(XalChunkRead* read, XalParse* parse, XalChunkList* taken);

// Ends the helpers; `keeper` takes over the memory of the records they kept
// (freed when it is null). Returns how many chunks the parse took (0 for null).
size_t stop(XalChunkRead* read, XalArena* keeper);

}  // namespace xal::parallel_parse
