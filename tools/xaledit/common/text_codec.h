// The one text codec of xaledit: code points written as UTF-8, and the texts
// that other encodings hold (UTF-16, Windows-1252 and the Latin-1 letters it
// shares) turned into UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xal::text_codec {

// The code point appended to `out` as UTF-8 (one to four bytes).
void appendUtf8(std::string* out, char32_t codePoint);

// The character that `byte` stands for in Windows-1252, or 0 for one of the
// five bytes it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D): such a byte
// is no character of a text, so nothing is read into it.
char32_t windows1252(unsigned char byte);

// `bytes` read as Windows-1252 and appended to `out` as UTF-8. False, with
// `*undefinedAt` the offset of the first byte that Windows-1252 leaves
// undefined, when there is one (`out` then holds the text before it).
bool fromWindows1252(std::string_view bytes, std::string* out, size_t* undefinedAt);

// `bytes` read as Latin-1 (ISO-8859-1, every byte its own code point) and
// appended to `out` as UTF-8.
void fromLatin1(std::string_view bytes, std::string* out);

// `bytes` read as UTF-16 in either byte order and appended to `out` as UTF-8;
// an unpaired surrogate, or a last byte short of its unit, becomes U+FFFD.
void fromUtf16(std::string_view bytes, bool bigEndian, std::string* out);

}  // namespace xal::text_codec
