// Test support: a table compiled in this process by its compiler's own run
// sequence (plain, on a fresh arena), chosen by the table; its console comes
// back as text and its records go to the record file named.
#pragma once

#include <string>

#include "character.h"
#include "clue.h"
#include "command.h"
#include "death.h"
#include "driver.h"
#include "support/tables.h"
#include "talk.h"

namespace xaltest {

template <class Node>
std::string compileWithTool(const XalTool<Node>& tool, const std::string& sourcePath, const std::string& recordPath) {
  const char* argv[] = {"tool", sourcePath.c_str(), recordPath.c_str()};
  XalArena arena;
  XalOut console;  // in memory: thousands of runs cost no file
  xal::out::openMemory(&console);
  XalEnv env{&arena, &console};
  xal::driver::run(tool, 3, argv, &env);
  std::string text(console.buffer != nullptr ? console.buffer : "", console.used);
  xal::out::close(&console);
  xal::zero_alloc::release(&arena);
  return text;
}

// The console of the table's compiler run on `sourcePath`, writing `recordPath`.
inline std::string compileInProcess(Table table, const std::string& sourcePath, const std::string& recordPath) {
  switch (table) {
    case Table::kCharacter:
      return compileWithTool(kCharacterTool, sourcePath, recordPath);
    case Table::kTalk:
      return compileWithTool(kTalkTool, sourcePath, recordPath);
    case Table::kClue:
      return compileWithTool(kClueTool, sourcePath, recordPath);
    case Table::kCommand:
      return compileWithTool(kCommandTool, sourcePath, recordPath);
    case Table::kDeath:
      return compileWithTool(kDeathTool, sourcePath, recordPath);
  }
  return {};
}

}  // namespace xaltest
