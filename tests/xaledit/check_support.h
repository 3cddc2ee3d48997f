// What the check tests share: running checkTables in-process on files and
// reading back the GNU lines it prints (a header: the test program is built
// from the *_test.cc files alone).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/xaledit/check/check_tables.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/findings/report_print.h"

namespace xalcheck {

struct Printed {
  std::string file;
  std::string position;  // "LINE:COL"
  std::string level;     // "error", "warning", "note"
  std::string name;      // the warning's name; empty for errors and related notes
  std::string message;
};

struct CheckRun {
  std::vector<XalCheckReport> reports;
  std::string output;
  std::vector<Printed> printed;
};

// One "FILE:LINE:COL: LEVEL: MESSAGE [-WNAME]" line; false for any other line.
inline bool parseGnuLine(const std::string& line, Printed* printed) {
  if (line.empty() || line[0] == ' ') return false;
  for (const char* level : {"error", "warning", "note"}) {
    const size_t at = line.find(": " + std::string(level) + ": ");
    if (at == std::string::npos) continue;
    const size_t column = line.rfind(':', at - 1);
    const size_t row = column == std::string::npos || column == 0 ? std::string::npos : line.rfind(':', column - 1);
    if (row == std::string::npos) return false;
    printed->file = line.substr(0, row);
    printed->position = line.substr(row + 1, at - row - 1);
    printed->level = level;
    printed->message = line.substr(at + std::string(level).size() + 4);
    printed->name.clear();
    const size_t name = printed->message.rfind(" [-W");
    if (name != std::string::npos && printed->message.back() == ']') {
      printed->name = printed->message.substr(name + 4, printed->message.size() - name - 5);
      printed->message.resize(name);
    }
    return true;
  }
  return false;
}

inline std::vector<Printed> parseGnu(const std::string& output) {
  std::vector<Printed> printed;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    Printed line;
    if (parseGnuLine(output.substr(start, end - start), &line)) printed.push_back(line);
    start = end + 1;
  }
  return printed;
}

inline CheckRun check(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options = {}) {
  CheckRun run;
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  run.reports = xal::check::checkTables(tables, options, out);
  std::fclose(out);
  run.output.assign(buffer, size);
  std::free(buffer);
  if (!options.json) run.printed = parseGnu(run.output);
  return run;
}

inline CheckRun checkOne(const std::string& path, XalTableKind kind, const XalCheckOptions& options = {}) {
  return check({XalCheckTable{path, kind}}, options);
}

inline std::string fixture(const std::string& name) { return std::string(XAL_XALEDIT_FIXTURES) + "/check/" + name; }

}  // namespace xalcheck
