// The traps in a number's text: what the number value leaves unread, and the
// shapes that tell why (a thousands separator, an exponent).
#pragma once

#include <cstddef>
#include <string_view>

namespace xal::number_traps {

// Where the digits that the number value reads end: after leading white
// space, one sign and the digits. Equal to where they start when there are none.
size_t digitsEnd(std::string_view text);

// Whether the text holds a digit where the number value reads its digits.
bool hasDigits(std::string_view text);

// Digits alone, after leading white space: a number written as nothing else.
bool isBareNumber(std::string_view text);

// "1.34218E+08", "1E+20": digits, an optional fraction, then an exponent.
bool isExponentForm(std::string_view text);

// "1,000", "1.000": the digits go on after a comma or full stop (and it is no exponent).
bool isThousandsForm(std::string_view text);

// The text after a number that its value leaves out ("67108865;67108867" gives
// ";67108867", "7th" gives "th"), without the blanks at its end. Empty when
// nothing but blanks follows, when there is no number, and when another trap
// explains the rest: a separator or exponent, or a line end (a missing tab).
std::string_view lostAfterNumber(std::string_view text);

}  // namespace xal::number_traps
