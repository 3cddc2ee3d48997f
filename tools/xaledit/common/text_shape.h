// Small questions about the shape of a field's text, asked by the checks:
// blanks, digits, quotes, UTF-8, and the keyword a text nearly is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xal::text_shape {

// A space, or the no-break space in UTF-8 (C2 A0) or Latin-1 (A0): its length, else 0.
size_t blankAt(std::string_view text, size_t at);

// The text without blanks (spaces and no-break spaces) at either end.
std::string_view trimBlanks(std::string_view text);

// The text without leading white space (what atoi skips) and blanks at the end.
std::string_view trimWhiteSpace(std::string_view text);

// The keyword's value for a text in any letter case, 0 when it is none.
uint32_t keywordValue(std::string_view text);

// The closest keyword within a small edit distance, empty when none is close.
std::string_view nearestKeyword(std::string_view text);

// Every keyword (one spelling of each value) at the least distance from
// `text`, within the reach nearestKeyword has, in the table's order.
std::vector<std::string_view> nearestKeywords(std::string_view text);

// The same keyword, but only when no other keyword (another spelling of the
// same value aside) is as close: empty on a tie.
std::string_view onlyNearestKeyword(std::string_view text);

// Offset of the first tab or byte past ASCII, or npos: one pass over a long
// text finds both what ends a field early and where UTF-8 needs a look.
size_t firstTabOrNonAscii(std::string_view text);

// Whether the text is a word of the kind that heads a spreadsheet column.
bool isColumnName(std::string_view text);

// The text between double quotes, with doubled quotes made single; false when
// the text is not wrapped in them.
bool unquote(std::string_view text, std::string* inner);

// The text between typographic quotes (“ ” ‘ ’ „ ‚ « », as a word processor
// puts them), with none inside; false when the text is not wrapped in them.
bool unquoteTypographic(std::string_view text, std::string_view* inner);

// Whether the text is a hexadecimal number of 32 bits at most, written as a
// programmer does (0x0800000A), and its value.
bool hexNumber(std::string_view text, uint32_t* value);

// Whether the text, blanks and line ends aside, is END OF FILE in any case.
bool looksLikeSentinel(std::string_view text);

}  // namespace xal::text_shape
