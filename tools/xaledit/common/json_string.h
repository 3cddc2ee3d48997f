// The one JSON string writer of xaledit: bytes as a JSON string, quotes
// included. Well-formed UTF-8 is kept as it is; what a style says is how the
// rest shows.
#pragma once

#include <string>
#include <string_view>

struct XalJsonStyle {
  bool straysReplaced = false;  // a byte that starts no UTF-8 sequence: U+FFFD; else \u00XX, the byte as Latin-1
  bool upperCaseHex = false;    // the digits of \u00XX in upper case
  bool shortReturn = false;     // a carriage return as \r; else \u000d
};

// The checker's diagnostics: every byte told, in lower-case escapes.
inline constexpr XalJsonStyle kJsonDiagnostics{};
// Decoded texts: stray bytes replaced (their exact bytes go beside them in hex).
inline constexpr XalJsonStyle kJsonDecodedText{true, true, true};

namespace xal::json_string {

// Appends `bytes` to `out` as a JSON string.
void append(std::string* out, std::string_view bytes, const XalJsonStyle& style);

inline std::string of(std::string_view bytes, const XalJsonStyle& style) {
  std::string out;
  append(&out, bytes, style);
  return out;
}

}  // namespace xal::json_string
