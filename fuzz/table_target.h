// One whole run of a compiler on a fuzz input, as its program runs it: the
// source in a scratch file, the record file at a scratch path, a fresh arena
// and a console that is read back; then the run's checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/driver.h"
#include "fuzz/harness.h"
#include "fuzz/table_check.h"
#if XAL_FAST
#include "core/fast/fast_run.h"
#endif

namespace xal::fuzz {

template <class Node>
int runTable(const XalTool<Node>& tool, Table table, const uint8_t* data, size_t size) {
  const TableInput input = splitTableInput(data, size);
  writeSource(input.source);
  removeRecordFile();
  const char* records = input.recordOverSource ? sourcePath() : recordPath();

  XalArena arena;
  arena.failAt = input.failAt;
  XalOut console;
  openConsole(&console);
  XalEnv env{&arena, &console};
#if XAL_FAST
  // As the program runs it: with the speed part (mapped source, records written as they complete).
  XalFastRun fast;
  xal::fast::begin(&fast);
  arena.pages = &xal::fast::kMappedPages;
  env.speed = &fast.speed;
#endif
  const std::string program = compilerOf(table);
  const char* const argv[] = {program.c_str(), sourcePath(), records, nullptr};

  watchStandardError();
  const int status = xal::driver::run(tool, 3, argv, &env);
  TableOutcome outcome;
  outcome.console = closeConsole(&console);
  checkStandardErrorQuiet(program + " run");
  xal::zero_alloc::release(&arena);  // so that memory does not grow from run to run

  if (status != 0) fail("the run's exit status is not 0", program + " returned " + std::to_string(status));
  outcome.recordFileExists = readFile(records, &outcome.records);
  checkTableRun(table, input, outcome);
  return 0;
}

}  // namespace xal::fuzz
