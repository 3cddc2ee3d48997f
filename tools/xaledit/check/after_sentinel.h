// What stands after the closing line: lines that look like entries (a sorted
// sheet moved the closing line up, or a row was added below it) against notes.
#pragma once

#include <string_view>

namespace xal::after_sentinel {

// Whether a line (without its line end) looks like a table entry: it holds a
// tab, and the text before its first tab, blanks aside, is one decimal number
// or one word of letters, digits and underscores. Prose notes hold no tab, or
// start with several words.
bool looksLikeEntry(std::string_view line);

}  // namespace xal::after_sentinel
