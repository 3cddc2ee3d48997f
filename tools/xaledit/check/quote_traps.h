// The shapes a spreadsheet's export gives quoted fields, against plain quoted
// dialogue: a designer writes "Stop!" with quotes of its own, a spreadsheet
// doubles the quotes inside and quotes the cells of more than one column.
#pragma once

#include <cstdint>
#include <string_view>

namespace xal::quote_traps {

// Whether the text is wrapped in double quotes.
bool isWrapped(std::string_view text);

// Whether the text is wrapped in double quotes and holds a doubled quote
// inside ("He said ""no"""), as only an export writes it.
bool hasDoubledInnerQuotes(std::string_view text);

// The identifier a keyword or a number between typographic quotes (“ALAQUA”)
// would have been without them; 0 when the text is no such thing.
uint32_t typographicallyQuoted(std::string_view text);

// Whether quoted fields stood in more than one column: `columns` holds one bit per column.
inline bool inSeveralColumns(uint32_t columns) { return (columns & (columns - 1)) != 0; }

}  // namespace xal::quote_traps
