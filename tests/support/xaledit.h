// Test support: xaledit run as a program, and the usage errors that each of
// its subcommands refuses.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace xaltest {

inline RunResult xaledit(const std::vector<std::string>& args, const std::string& folder = ".",
                         const ChildOptions& options = {}) {
  return run(tool("xaledit"), args, folder, options);
}

// A command line that xaledit refuses, and words of the refusal.
struct UsageError {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

// Each runs in a folder fresh from `prepare`: it exits with status 2, says
// its words on standard error, prints nothing on standard output and leaves
// the folder's files as they were.
inline void expectUsageErrors(const std::vector<UsageError>& errors, void (*prepare)(const TempDir& dir)) {
  for (const UsageError& usage : errors) {
    SCOPED_TRACE(usage.name);
    TempDir dir;
    prepare(dir);
    const std::vector<std::string> before = listFiles(dir.path());
    const RunResult result = xaledit(usage.args, dir.path());
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find(usage.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(listFiles(dir.path()), before);
  }
}

}  // namespace xaltest
