// What every fuzz target shares: the check that aborts with a clear message,
// a console that can be read back, standard error watched during a run, and
// the scratch files of a whole-run target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/out_stream.h"

namespace xal::fuzz {

// Prints "fuzz check failed: <what>" and the details to standard error, then aborts.
[[noreturn]] void fail(std::string_view what, std::string_view details = {});

// Bytes as hex pairs with their printable form, at most `limit` of them.
std::string hexDump(std::string_view bytes, size_t limit = 512);

// Where `expected` and `actual` first differ, with the bytes around it.
std::string describeDifference(std::string_view expected, std::string_view actual);

// A console XalOut whose output is read back after the run.
void openConsole(XalOut* console);
std::string closeConsole(XalOut* console);

// Standard error goes to a scratch file between these two calls; the second
// fails the run when anything reached it. Sanitizer reports and failed checks
// still reach the real standard error.
void watchStandardError();
void checkStandardErrorQuiet(std::string_view context);

// The scratch source file and record file of a whole-run target, in a
// private folder that is removed when the process ends.
const char* sourcePath();
const char* recordPath();
void writeSource(std::string_view bytes);
void removeRecordFile();
// The bytes of the file at `path`; false when there is no such file.
bool readFile(const char* path, std::string* bytes);

}  // namespace xal::fuzz
