// UTF-8, the one validator of xaledit: the well-formedness of texts that
// tables and record files hold as bytes (a text shown to a person or a tool
// says which bytes are no UTF-8), and how wide a character shows on a terminal.
#pragma once

#include <cstddef>
#include <string_view>

namespace xal::utf8 {

// Length of the well-formed UTF-8 sequence at the start of `bytes` (shortest
// form, no surrogates, at most U+10FFFF), or 0 when none starts there.
size_t sequenceLength(std::string_view bytes);

bool isValid(std::string_view bytes);

// Where the first byte that starts no well-formed sequence stands, or npos.
size_t firstInvalid(std::string_view bytes);

// The cells a terminal gives the well-formed sequence at the start of
// `bytes`: 2 for wide and fullwidth characters and emoji, 0 for combining
// marks and zero-width characters, else 1.
unsigned displayWidth(std::string_view bytes);

}  // namespace xal::utf8
