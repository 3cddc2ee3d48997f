// A tab-separated table read back into a sheet for export: one row per entry,
// one cell per field, read with the compilers' own delimiters, under a header
// row of the fields' names.
#pragma once

#include <string>
#include <string_view>

#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/sheet/sheet.h"

namespace xal::sheet {

// The entries of `bytes`, a table of `kind`, as the rows of `sheet` (named
// for the table). False, with the line and why in `error`, when the table
// ends inside an entry.
bool tableToSheet(std::string_view bytes, XalTableKind kind, XalSheet* sheet, std::string* error);

// The table's bytes as its compiler reads them: a carriage return before a
// line feed dropped, nothing from a byte 0x1A on, nothing after the END OF
// FILE line's tab; the END OF FILE line then ends as a converted table's does.
std::string asCompilerReads(std::string_view bytes);

}  // namespace xal::sheet
