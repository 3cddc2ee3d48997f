// Runs a table's own compiler parser in-process on a table's bytes, as the
// compiler would read its file, keeping only what decides the check: the verdict and the line the
// compiler prints for its failure.
#pragma once

#include <string>
#include <string_view>

#include "core/parse_events.h"
#include "tools/xaledit/common/table_kind.h"

struct XalCompilerVerdict {
  bool failed = false;
  std::string message;  // the failure's line, without its line feed
};

namespace xal::compiler_run {

// Records are dropped as they complete and the console keeps only its last
// lines, so a table of any size costs little memory.
// With a listener, the parse is heard field by field.
XalCompilerVerdict run(XalTableKind kind, const char* path, std::string_view bytes,
                       XalParseListener* listener = nullptr);

}  // namespace xal::compiler_run
