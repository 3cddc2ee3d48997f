// One stretch of a table heard on its own: from the first byte of an entry to
// the first entry at or past a given byte, exactly what the hearing of the
// whole table finds there, given what the stretches before it kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/check/field_checks.h"
#include "tools/xaledit/check/table_hearing.h"

// Pieces of this size keep the helpers of a table of some megabytes busy, and
// each is long enough that starting the parse on it costs little beside it.
inline constexpr size_t kPieceBytes = size_t{1} << 20;

struct XalPieceStart {
  uint64_t from = 0;           // an entry's first byte, 0 for the table's start
  uint64_t upTo = UINT64_MAX;  // the piece ends before the first entry that starts here or later
  size_t keptBefore = 0;       // diagnostics kept before it; kMostDiagnostics or more: all it finds are counted
  uint64_t entriesBefore = 0;  // entries begun before it (only whether there were any tells)
  // Set once the table has kept all the diagnostics it may: a piece heard as
  // though none came before hears itself again as though all did.
  const std::atomic<bool>* allKept = nullptr;
  // It does so too once it keeps this many itself: as many as the pieces
  // before it would, if they were like it, bring to the most that are kept.
  size_t likelyAllKept = SIZE_MAX;
  std::atomic<bool>* keepsAll = nullptr;  // a piece heard after all before it: set once the table keeps all it may
};

struct XalHeardPiece {
  XalWalkResult result;  // its diagnostics, counts, identifiers, references and entries; the verdict and stop when the
                         // parse ended in it
  bool through = false;  // the piece reached `next`, an entry at or past its end; else the parse ended in it
  uint64_t next = 0;
  bool abandoned = false;  // left as though all came before it: it must be heard again
  size_t keptBefore = 0;   // as it was heard
  uint64_t entriesBefore = 0;
  uint64_t entries = 0;  // entries begun in it
  size_t mostKept = 0;   // the most of its own diagnostics kept when a warning was weighed
  uint64_t weighed = 0;  // warnings weighed
  // The quoted texts, which are warnings only when quotes stand in several columns of the table.
  std::vector<std::string> quotedColumns;
  std::vector<XalQuotedText> quotedTexts;
  unsigned quotedTextsUnkept = 0;
  // The walk's state where the piece ends, which the last warnings of the table are weighed by.
  bool shifted = false;
  uint64_t entryOffset = 0;
};

namespace xal::check {

// Hears the piece of `bytes` that `start` gives with the compiler's own parse.
XalHeardPiece hearPiece(const char* path, std::string_view bytes, const XalWalkSetup& setup,
                        const XalPieceStart& start);

// Whether the piece, heard as it was, is what the whole table's hearing finds
// there after `kept` diagnostics and `entries` entries.
bool standsAfter(const XalHeardPiece& piece, size_t kept, uint64_t entries);

// Adds the piece that follows `whole` to it.
void appendPiece(XalHeardPiece* whole, XalHeardPiece* piece);

// The table's hearing, once its last piece is heard: the warnings that only
// the whole table shows, and the result.
XalWalkResult finishHearing(XalHeardPiece* whole, const XalWalkSetup& setup, std::string_view bytes);

// The table heard over `threads` threads, in pieces of about `pieceBytes`.
XalWalkResult hearSplit(const char* path, std::string_view bytes, const XalWalkSetup& setup, unsigned threads,
                        size_t pieceBytes);

}  // namespace xal::check
