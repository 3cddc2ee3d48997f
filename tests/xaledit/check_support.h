// What the check tests share: running checkTables in-process on files and
// reading back the GNU lines it prints (a header: the test program is built
// from the *_test.cc files alone).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/diagnostic.h"
#include "check/report_print.h"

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

inline std::vector<Printed> parseGnu(const std::string& output) {
  static const std::regex kLine(R"(^(.*):(\d+:\d+): (error|warning|note): (.*?)( \[-W([a-z0-9-]+)\])?$)");
  std::vector<Printed> printed;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    std::smatch match;
    if (!line.empty() && line[0] != ' ' && std::regex_match(line, match, kLine)) {
      printed.push_back(Printed{match[1], match[2], match[3], match[6], match[4]});
    }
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
