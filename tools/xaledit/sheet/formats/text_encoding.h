// The encodings that spreadsheet exports come in, turned into the UTF-8 that
// the tables are written in.
#pragma once

#include <string>
#include <string_view>

enum XalEncoding : unsigned char {
  XAL_ENCODING_UTF8,
  XAL_ENCODING_UTF16LE,
  XAL_ENCODING_UTF16BE,
  XAL_ENCODING_WINDOWS1252,
};

namespace xal::text_encoding {

// The encoding of an export: a byte order mark decides, then NUL bytes beside
// ASCII (UTF-16 without a mark), then whether the bytes are valid UTF-8;
// anything else is Windows-1252 (Excel's "CSV" on a western Windows).
XalEncoding detect(std::string_view bytes);

// `bytes` appended to `out` in UTF-8, without a byte order mark. Unpaired
// UTF-16 surrogates become U+FFFD. False, with the reason in `error`, for a
// byte that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
bool toUtf8(std::string_view bytes, XalEncoding encoding, std::string* out, std::string* error);

std::string_view name(XalEncoding encoding);  // "UTF-8", "UTF-16LE" ...

}  // namespace xal::text_encoding
