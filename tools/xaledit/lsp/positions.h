// Byte offsets in a document and the editor's positions (line and character),
// the character counted in UTF-16 code units or, when the client asks, in bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct XalTextPosition {
  uint32_t line = 0;
  uint32_t character = 0;
};

// Where each line starts; a line ends at LF, CR LF or a lone CR.
struct XalLineIndex {
  std::vector<size_t> starts;
};

namespace xal::positions {

XalLineIndex indexLines(std::string_view text);

// The index of a text in which `removed` bytes at `start` were replaced by
// `inserted` bytes (`text` is the new text): only the lines around the edit
// are looked at again, the others move.
void reindex(XalLineIndex* lines, std::string_view text, size_t start, size_t removed, size_t inserted);

// The position of a byte offset (clamped to the text). A byte that is not
// part of valid UTF-8 counts as one code unit, as an editor shows it as one
// replacement character.
XalTextPosition positionOf(std::string_view text, const XalLineIndex& lines, size_t offset, bool utf8);

// The byte offset of a position; a line or character past the end is
// clamped to the end of the text or of its line.
size_t offsetOf(std::string_view text, const XalLineIndex& lines, XalTextPosition position, bool utf8);

// Length in bytes of the UTF-8 sequence starting at `at`, 1 when it is invalid.
size_t sequenceLength(std::string_view text, size_t at);

}  // namespace xal::positions
