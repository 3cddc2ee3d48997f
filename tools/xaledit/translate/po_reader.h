// Reads a PO file (gettext's catalog format) into a catalog, with an error at
// its line and column for every file it cannot take: unterminated strings,
// bad escapes, a msgstr without its msgid, a key given twice, plural forms
// (the tables have none) and a charset it cannot turn into UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/xaledit/translate/po_catalog.h"

enum XalPoResult : unsigned char {
  XAL_PO_OK,
  XAL_PO_MALFORMED,   // the error says where and why
  XAL_PO_TOO_LARGE,   // past one of the reader's limits
  XAL_PO_UNREADABLE,  // the file cannot be opened or read
};

// How a file is read: what is kept of it, and in how many parts it is read side by side.
struct XalPoReading {
  bool keepsComments = true;  // false: only the flags of a message's comments are kept (for a build)
  unsigned parts = 0;         // 0: by the file's size and the processors; 1: in one pass
};

struct XalPoError {
  XalPoSpot spot;  // line 0: the file as a whole
  std::string message;
};

namespace xal::po_reader {

// Limits that keep a hostile file from taking the machine's memory; a
// catalog takes about twice its file.
inline constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;
inline constexpr uint64_t kMaxMessages = uint64_t{16} << 20;
inline constexpr uint64_t kMaxStringBytes = uint64_t{16} << 20;

// A file at least this large is read in parts side by side, each part from a
// blank line on; whatever the parts, the catalog and any error are those of one pass.
inline constexpr uint64_t kPartBytes = uint64_t{4} << 20;

// Reads `bytes`, a PO file that messages call `name`, into `catalog`.
XalPoResult read(std::string_view bytes, const std::string& name, XalPoCatalog* catalog, XalPoError* error,
                 const XalPoReading& reading = {});

// Reads the file at `path` (at most kMaxFileBytes).
XalPoResult readFile(const std::string& path, XalPoCatalog* catalog, XalPoError* error,
                     const XalPoReading& reading = {});

}  // namespace xal::po_reader
