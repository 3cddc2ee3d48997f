// The columns a sheet may have for each kind of table: every field of the
// table with the names designers give it in a header row, and how its cell
// becomes source text.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "table_kind.h"

enum XalFieldShape : unsigned char {
  XAL_FIELD_SHORT,       // up to a tab, in the short field buffer
  XAL_FIELD_SEQUENCE,    // a sequence number: written only after an identifier whose number value is 0
  XAL_FIELD_LONG_TAB,    // a long text up to a tab (line breaks allowed)
  XAL_FIELD_LIST_TAB,    // an identifier list that a tab ends
  XAL_FIELD_LONG_LINE,   // a long text that ends the line
  XAL_FIELD_LIST_LINE,   // an identifier list that ends the line
};

// One column of a table's sheet.
struct XalSheetField {
  std::string_view name;      // the designer's name of the field
  std::string_view variants;  // other header texts accepted, in their key form, blank-separated
  XalFieldShape shape;
};

namespace xal::columns {

// The longest texts the compilers' buffers hold, without the NUL.
inline constexpr size_t kShortFieldLength = 79;
inline constexpr size_t kLongFieldLength = 99998;

// The columns of `kind`, in the order of its source lines.
std::span<const XalSheetField> of(XalTableKind kind);

// A header text's key form: ASCII letters lower-cased, everything but letters
// and digits dropped ("First Reference" and "first_reference" agree).
std::string key(std::string_view header);

// The field of `fields` that a header text names, or npos.
size_t fieldNamed(std::span<const XalSheetField> fields, std::string_view header);

// The kind a sheet's (or an export file's base) name gives: the kind's word
// or the source table's name, singular or plural, letter case aside.
XalTableKind kindOfSheet(std::string_view name);

}  // namespace xal::columns
