// A table's bytes, had once for a whole check: given in memory, or the file
// mapped. Every reading of the check (the compiler's parse, the positions)
// goes over these bytes, so a file is opened once.
#pragma once

#include <string>
#include <string_view>

#include "tools/xaledit/check/check_tables.h"
#include "tools/xaledit/common/source_lines.h"
#include "tools/xaledit/platform/file_view.h"

struct XalTableBytes {
  std::string_view bytes;
  XalFileView mapping;  // empty when the bytes were given
  bool readable = false;
};

namespace xal::table_bytes {

// The bytes of `table`; otherwise why not, with the reason in words in `why`.
XalFileResult load(const XalCheckTable& table, XalTableBytes* loaded, std::string* why);

void release(XalTableBytes* loaded);

// The bytes as the positions of printed diagnostics are found in them.
XalSourceBytes forPositions(const XalTableBytes& loaded);

}  // namespace xal::table_bytes
