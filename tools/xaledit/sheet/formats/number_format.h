// What a number cell of an .xlsx workbook shows: its stored value put
// through the number format of its style (dates and times, percent, fixed
// decimals, thousands separators, text), as a spreadsheet program shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum XalShownKind : unsigned char {
  XAL_SHOWN_NUMBER,   // digits, maybe with decimals, separators, a percent sign
  XAL_SHOWN_DATE,     // a date or a time (or both)
  XAL_SHOWN_GENERAL,  // the general format: the value as it is
};

// A number cell's text as shown; `exact` false when it depends on more than
// the file holds (the machine's date form, the column's width, a fraction).
struct XalShownNumber {
  bool exact = false;
  XalShownKind kind = XAL_SHOWN_GENERAL;
  std::string text;  // when exact; else the nearest plain form (a date as yyyy-mm-dd)
};

namespace xal::number_format {

// The format code of a built-in format id ("0.00" for 2); empty for an id
// whose shown form depends on the machine (14, the short date) or is unknown.
std::string_view builtinCode(uint32_t id);

// True for the built-in ids whose form is the machine's own date or time form.
bool isMachineDateForm(uint32_t id);

// `value` under format `code`; `date1904` for workbooks counted from 1904.
XalShownNumber show(std::string_view code, double value, bool date1904);

// `value` under the built-in or workbook format `id` with `code` (empty for a built-in).
XalShownNumber showById(uint32_t id, std::string_view code, double value, bool date1904);

}  // namespace xal::number_format
