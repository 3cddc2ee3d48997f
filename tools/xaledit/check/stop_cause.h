// Why a compile stops where it does, told by the field it was reading: the
// hint under the compiler's error names the cause a designer can fix.
#pragma once

#include <string>
#include <string_view>

#include "core/field_reader.h"

namespace xal::stop_cause {

// Whether the text holds a carriage return with no line feed after it, and no
// line feed at all: lines ended the old Mac way, which the compilers read as one line.
bool hasCarriageReturnLineEnds(std::string_view text);

// The hint for a field that the compiler could not read (too long, or the
// input ended in it); `listItem` for an item of an identifier list.
std::string hintFor(std::string_view fieldText, XalFieldResult read, bool listItem);

// The hint when the input ends at a 0x1A byte before the end of the file.
std::string ctrlZHint();

// For a list item that ran on, until it was too long or the input ended,
// because a space followed the last comma.
std::string listSpaceHint(XalFieldResult read);

}  // namespace xal::stop_cause
