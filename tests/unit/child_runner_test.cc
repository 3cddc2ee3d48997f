// The child runner that the end-to-end tests stand on: a hang must show as a
// kill, and input, folder and environment must reach the child.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/process.h"

namespace {

const std::string kShell = "/bin/sh";

TEST(ChildRunner, PassesInputFolderAndEnvironmentAndReturnsWhatTheChildGives) {
  xaltest::TempDir dir;
  const std::string input(200000, 'i');  // more than a pipe holds at once
  xaltest::ChildOptions options = xaltest::fedWith(input);
  options.environment = {"XAL_RUNNER_WORD=seen", "HOME=/nowhere"};
  const auto r = xaltest::run(kShell, {"-c", "wc -c; pwd; echo \"$XAL_RUNNER_WORD $HOME\"; echo oops >&2; exit 3"},
                              dir.path(), options);
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.out, "200000\n" + dir.path() + "\nseen /nowhere\n");
  EXPECT_EQ(r.err, "oops\n");
}

TEST(ChildRunner, ChildStillRunningAtTheTimeLimitIsKilled) {
  xaltest::TempDir dir;
  xaltest::ChildOptions options;
  options.timeoutSeconds = 1;
  const auto r = xaltest::run(kShell, {"-c", "exec sleep 30"}, dir.path(), options);
  EXPECT_EQ(r.exitStatus, -1);
  EXPECT_EQ(r.signal, SIGKILL);
}

TEST(ChildRunner, WriteOverTheFileSizeLimitFailsWithoutASignal) {
  xaltest::TempDir dir;
  const auto r = xaltest::run(kShell, {"-c", "head -c 5000 /dev/zero > big || echo refused"}, dir.path(),
                              xaltest::fileSizeLimitedTo(1024));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.out, "refused\n");
  EXPECT_EQ(xaltest::readFile(dir.file("big")).size(), 1024u);
}

}  // namespace
