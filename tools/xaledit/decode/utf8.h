// UTF-8 well-formedness of decoded texts, which the record files store as
// bytes: a text shown to a person or a tool says which bytes are no UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace xal::utf8 {

// Length of the well-formed UTF-8 sequence at the start of `bytes` (shortest
// form, no surrogates, at most U+10FFFF), or 0 when none starts there.
size_t sequenceLength(std::string_view bytes);

bool isValid(std::string_view bytes);

}  // namespace xal::utf8
