// The compiler's own parser, run on a console tail and a sink that writes
// nowhere, so that its arena is rewound behind every record.
#include "tools/xaledit/common/compiler_run.h"

#include "core/driver.h"
#include "core/messages.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/console_tail.h"
#include "tools/xaledit/common/last_line.h"

namespace xal::compiler_run {

namespace {

// Records written nowhere: the parse rewinds its arena behind each one, as it
// does for a record file opened before the parse.
bool dropBytes(XalOut*, const char*, size_t) { return true; }
bool nothingFailed(XalOut*) { return true; }
XalOutDevice kNowhere{dropBytes, nullptr, nothingFailed, nothingFailed, nullptr};

}  // namespace

XalCompilerVerdict run(XalTableKind kind, const char* path, std::string_view bytes, XalParseListener* listener) {
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  if (table == nullptr) return XalCompilerVerdict{true, "no compiler for this kind of table"};
  XalCompilerVerdict verdict;
  XalConsoleTail console;
  XalArena arena;
  if (!xal::console_tail::start(&console)) {
    verdict.failed = true;
    verdict.message = "the compiler could not be run: no memory for its console";
    return verdict;
  }
  char dropped[4096];
  XalOut nowhere;
  nowhere.buffer = dropped;
  nowhere.capacity = sizeof dropped;
  nowhere.device = &kNowhere;
  XalEnv env{&arena, &console.out};
  env.recordFile = &nowhere;
  env.sourceBytes = bytes.data() != nullptr ? bytes.data() : "";
  env.sourceSize = bytes.size();
  env.listener = listener;
  const uint8_t result = listener != nullptr ? table->readHeard(path, &env) : table->readTable(path, &env);
  const std::string printed = xal::console_tail::finish(&console);
  xal::zero_alloc::release(&arena);
  verdict.failed = xal::driver::verdict(result) == xal::messages::kFailed;
  if (verdict.failed) verdict.message = xal::last_line::of(printed);
  return verdict;
}

}  // namespace xal::compiler_run
