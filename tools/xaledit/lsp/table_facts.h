// What the server knows of a table: the checker's diagnostics and an index
// of its entries and fields (byte range, column, role, value). Every feature
// of the server reads tables through this one adapter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/check/entry_index.h"
#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/findings/diagnostic.h"

// How the editor shows a column.
enum XalColumnRole : unsigned char {
  XAL_COLUMN_IDENTIFIER,  // the entry's own identifier
  XAL_COLUMN_SEQUENCE,    // the sequence number after a keyword
  XAL_COLUMN_REFERENCE,   // an identifier of another entry
  XAL_COLUMN_NAME,
  XAL_COLUMN_TEXT,
  XAL_COLUMN_LIST_ITEM,   // one item of an identifier list
  XAL_COLUMN_END_MARKER,  // END OF FILE
  XAL_COLUMN_COUNT,
};

struct XalFieldFact {
  size_t start = 0;  // raw byte range in the table, delimiter excluded
  size_t end = 0;
  XalColumnRole role = XAL_COLUMN_TEXT;
  std::string_view column;  // the column's name ("first reference")
  uint32_t value = 0;       // what an identifier, sequence or list item becomes
  size_t entry = 0;         // index of its entry
};

struct XalEntryFact {
  size_t start = 0;  // first byte of the entry
  size_t end = 0;    // one past its last
  uint32_t identifier = 0;
  size_t firstField = 0;  // its fields in XalTableFacts::fields
  size_t fieldCount = 0;
};

struct XalTableFacts {
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  XalDiagnostics diagnostics;  // exactly the checker's, in its order, each with its mend (fixes)
  std::vector<XalEntryFact> entries;
  std::vector<XalFieldFact> fields;  // in source order
  std::string text;                  // the bytes of a table read from disk (empty for an open one)
};

// One table to check: an open document's bytes, or a file on disk.
struct XalFactsTable {
  std::string path;
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  const std::string* text = nullptr;  // null: read the file at `path`
};

namespace xal::table_facts {

// The index of a table's entries and fields, from the check's index of the
// compiler's parse of `text`.
void indexEntries(std::string_view text, XalTableKind kind, const XalEntryIndex& index, XalTableFacts* facts);

// Checks the tables together, as `xaledit check` does with the same names,
// and indexes each; one result per table, in the order given.
std::vector<XalTableFacts> checkTogether(const std::vector<XalFactsTable>& tables,
                                         const std::vector<std::string>& disabled);

// The keywords whose class fits a field of `role` in a table of `kind`:
// a class value (KIND_TALK ...), or 0 when the column takes numbers only.
uint32_t keywordClassOf(XalTableKind kind, XalColumnRole role);

// The role of the column at a byte offset, also where the table is being
// typed and no complete field stands yet; XAL_COLUMN_COUNT when none fits.
XalColumnRole roleAt(const XalTableFacts& facts, std::string_view text, size_t offset);

// The field at a byte offset (its range or the delimiter just after it), or null.
const XalFieldFact* fieldAt(const XalTableFacts& facts, size_t offset);

}  // namespace xal::table_facts
