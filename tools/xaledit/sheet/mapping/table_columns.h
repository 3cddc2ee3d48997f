// The columns a sheet may have for each kind of table: every field of the
// table's description in the registry, under its designer's name and the
// variants designers write in a header row, and how its cell becomes source
// text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/common/table_kind.h"

enum XalFieldShape : unsigned char {
  XAL_FIELD_SHORT,      // up to a tab
  XAL_FIELD_SEQUENCE,   // a sequence number: written only after an identifier whose number value is 0
  XAL_FIELD_LONG_TAB,   // a long text up to a tab (line breaks allowed)
  XAL_FIELD_LIST_TAB,   // an identifier list that a tab ends
  XAL_FIELD_LONG_LINE,  // a long text that ends the line
  XAL_FIELD_LIST_LINE,  // an identifier list that ends the line
};

// One column of a table's sheet.
struct XalSheetField {
  std::string_view name;      // the designer's name of the field, as the registry gives it
  std::string_view variants;  // other header texts accepted, in their key form, blank-separated
  XalFieldShape shape;
  size_t longest;  // bytes its buffer holds without the NUL (a list: each item's)
  bool words;      // a name or a text, copied as it stands: not a number or keyword
};

namespace xal::table_columns {

// The columns of `kind`, in the order of its source lines.
std::vector<XalSheetField> of(XalTableKind kind);

// A header text's key form: ASCII letters lower-cased, everything but letters
// and digits dropped ("First Reference" and "first_reference" agree).
std::string key(std::string_view header);

// The field of `fields` that a header text names, or npos.
size_t fieldNamed(const std::vector<XalSheetField>& fields, std::string_view header);

// The kind a sheet's (or an export file's base) name gives: the kind's word
// or the source table's name, singular or plural, letter case aside.
XalTableKind kindOfSheet(std::string_view name);

}  // namespace xal::table_columns
