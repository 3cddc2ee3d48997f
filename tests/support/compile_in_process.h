// Test support: a table compiled in this process by its compiler's own run
// sequence (plain, on a fresh arena), chosen by the table; its console comes
// back as text and its records go to the record file named.
#pragma once

#include <cstdlib>
#include <string>

#include "core/zero_alloc.h"
#include "tests/support/tables.h"
#include "tools/registry/table_registry.h"

namespace xaltest {

// The console of the table's compiler run on `sourcePath`, writing `recordPath`.
inline std::string compileInProcess(Table table, const std::string& sourcePath, const std::string& recordPath) {
  const XalRegisteredTable* registered = xal::registry::ofWord(tableName(table));
  if (registered == nullptr) std::abort();  // the tests' table list and the registry disagree
  const char* argv[] = {"tool", sourcePath.c_str(), recordPath.c_str()};
  XalArena arena;
  XalOut console;  // in memory: thousands of runs cost no file
  xal::out_stream::openMemory(&console);
  XalEnv env{&arena, &console};
  registered->runProgram(3, argv, &env);
  std::string text(console.buffer != nullptr ? console.buffer : "", console.used);
  xal::out_stream::close(&console);
  xal::zero_alloc::release(&arena);
  return text;
}

}  // namespace xaltest
