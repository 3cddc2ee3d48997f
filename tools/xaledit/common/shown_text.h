// A table's bytes as a message or a title shows them: tabs and line ends made
// visible, a long text cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xal::shown_text {

// Bytes shown before a text is cut and "..." follows.
inline constexpr size_t kShownLength = 40;

// "A\tB" for the bytes A, tab, B; \n and \r likewise; other control bytes as \xNN;
// every other byte as it is.
std::string of(std::string_view text);

// The same between single quotes: 'A\tB'.
std::string quoted(std::string_view text);

}  // namespace xal::shown_text
