// Hears a table's own compiler parse, entry by entry and field by field:
// where each field starts, what each identifier becomes, and every trap on
// the way, with the compiler's verdict. Nothing is read but what the parse reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/check/entry_index.h"
#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/platform/file_view.h"

// An identifier that one table refers to, and where.
struct XalReference {
  uint32_t identifier;
  uint64_t offset;
};

// Where the compiler stops when it fails, as the parse told it.
struct XalWalkStop {
  bool failed = false;
  uint64_t offset = 0;       // where the compiler gives up
  uint64_t fieldOffset = 0;  // start of the field it was reading
  bool ended = false;        // the input ended in that field (at the file's end, or at a 0x1A byte)
  std::string hint;
};

struct XalWalkSetup {
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  const bool* enabled = nullptr;  // one flag per warning; null: all on
  uint32_t referencedKinds = 0;   // class bits of the other tables checked: references to them are kept
  const std::vector<uint32_t>* duplicates = nullptr;  // sorted; when set, only duplicates are reported
  bool keepsIdentifiers = true;                       // the entries' identifiers are wanted
  bool indexes = false;                               // the entries are indexed
  bool indexTexts = true;                             // with each field's text
  const XalFileView* mapping = nullptr;  // the table's mapping, whose pages behind the parse are handed back
  unsigned threads = 1;                  // a large table's hearing is split over this many threads
  size_t pieceBytes = 0;                 // the size of the pieces it is split into; 0 for the usual
};

// A table with a trap on every line says so this many times, then counts the rest.
inline constexpr size_t kMostDiagnostics = 1000;

struct XalWalkResult {
  bool failed = false;         // the compiler's verdict
  std::string failureLine;     // the line it prints for its failure
  XalDiagnostics diagnostics;  // at most kMostDiagnostics
  unsigned unshownWarnings = 0;
  unsigned unshownNotes = 0;
  std::vector<uint32_t> identifiers;  // of the entries the compiler keeps, in order
  std::vector<XalReference> references;
  XalWalkStop stop;
  XalEntryIndex index;  // when the setup asks for it
};

namespace xal::check {

// `path` only names the table; its bytes are `bytes`.
XalWalkResult hearTable(const char* path, std::string_view bytes, const XalWalkSetup& setup);

}  // namespace xal::check
