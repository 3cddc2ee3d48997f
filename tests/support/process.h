// Test support: running a built program as a child process, with its standard
// input, folder, environment, file size limit and time limit chosen, and its
// output, exit status or signal and peak memory captured.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/tables.h"

namespace xaltest {

struct RunResult {
  int exitStatus = -1;  // -1 when the child did not exit normally
  int signal = 0;
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the child's peak resident memory; the test process's at the fork counts too
};

struct ChildOptions {
  const std::string* input = nullptr;    // fed to standard input through a pipe; /dev/null when null
  rlim_t fileSizeLimit = RLIM_INFINITY;  // a write past it fails with EFBIG (SIGXFSZ ignored)
  std::vector<std::string> environment;  // "NAME=value" set on top of the test's own environment
  int timeoutSeconds = 60;               // a child still running then is killed and shows SIGKILL
};

inline ChildOptions fedWith(const std::string& input) {
  ChildOptions options;
  options.input = &input;
  return options;
}

inline ChildOptions fileSizeLimitedTo(rlim_t bytes) {
  ChildOptions options;
  options.fileSizeLimit = bytes;
  return options;
}

// Runs `program` with `args` in `folder`. Standard output and error are pipes,
// which the file size limit does not touch.
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
              const ChildOptions& options = {});

// Path of a built program, e.g. tool("XalEditDeath").
std::string tool(const std::string& name);

// Runs the table's built compiler.
inline RunResult runCompiler(Table t, const std::vector<std::string>& args, const std::string& folder,
                             const ChildOptions& options = {}) {
  return run(tool(compilerOf(t)), args, folder, options);
}

}  // namespace xaltest
