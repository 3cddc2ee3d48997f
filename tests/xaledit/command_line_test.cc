// xaledit's command line as a whole: parse errors in the tool's own words,
// --version on every subcommand, and pipes refused before they are opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "generated/xal_version.h"
#include "tests/support/process.h"
#include "tests/support/xaledit.h"
#include "tests/xaledit/check_support.h"
#include "tools/registry/table_registry.h"

namespace {

using xaltest::xaledit;

// Runs xaledit as a child process and checks what its caller sees: the exit status, the signal
// that ended it, and the text on its two output streams. The wording cases go through one table,
// where a row's whole error text must match, so a changed command list or hint shows up here. The
// pipe test works in its own temporary folder and relies on a time limit, so that a blocked open
// becomes a failure instead of a stuck test run. The last test reads a fixture and looks only at
// the end of a long JSON output.
struct Worded {
  const char* what;
  std::vector<std::string> args;
  const char* err;
};

TEST(CommandLine, ParseErrorsAreWordedLikeTheToolsOwn) {
  const Worded cases[] = {
      {"an unknown command",
       {"bogus"},
       "xaledit: error: 'bogus' is no command; the commands are check, fix, decode, build, diff, lsp, import, "
       "export and translate (see xaledit --help)\n"},
      {"no command",
       {},
       "xaledit: error: no command given; the commands are check, fix, decode, build, diff, lsp, import, export and "
       "translate (see xaledit --help)\n"},
      {"a subcommand without its file",
       {"decode"},
       "xaledit decode: error: FILE is required (see xaledit decode --help)\n"},
      {"a kind that does not exist",
       {"check", "--kind", "room", "talk.txt"},
       "xaledit check: error: --kind: room not in {character,talk,clue,command,death} (see xaledit check --help)\n"},
      {"an unknown option of build",
       {"build", "--fast"},
       "xaledit build: error: unknown option or argument '--fast' (see xaledit build --help)\n"},
      {"an unknown option of check",
       {"check", "--fast", "talk.txt"},
       "xaledit check: error: unknown option or argument '--fast' (see xaledit check --help)\n"},
  };
  for (const Worded& c : cases) {
    const xaltest::RunResult result = xaledit(c.args);
    EXPECT_EQ(result.exitStatus, 2) << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
  }
}

TEST(CommandLine, EverySubcommandTellsItsVersion) {
  for (const char* sub : {"check", "decode", "build", "diff"}) {
    const xaltest::RunResult result = xaledit({sub, "--version"});
    EXPECT_EQ(result.exitStatus, 0) << sub << result.err;
    // XAL_VERSION is a string literal joined in by the preprocessor, so the expected text follows
    // the header. The subcommand's name does not appear in it.
    EXPECT_EQ(result.out, "xaledit " XAL_VERSION "\n") << sub;
  }
  EXPECT_EQ(xaledit({"--version"}).out, "xaledit " XAL_VERSION "\n");
}

// Opening a named pipe would wait for a writer that never comes; it is refused at once (the
// child's time limit turns a hang into SIGKILL).
// The help of each subcommand that finds tables by name names every table's
// file as the registry has it, the record files too where a kind is told by them.
TEST(CommandLine, HelpTextsNameEveryTablesFiles) {
  const struct {
    const char* subcommand;
    bool recordFiles;
  } helps[] = {{"check", true}, {"build", false}, {"import", false}};
  for (const auto& help : helps) {
    const xaltest::RunResult result = xaltest::xaledit({help.subcommand, "--help"});
    EXPECT_EQ(result.exitStatus, 0) << help.subcommand;
    for (const XalRegisteredTable& table : xal::registry::all()) {
      const XalTableDescription& d = *table.description;
      EXPECT_NE(result.out.find(d.sourceFiles.front()), std::string::npos) << help.subcommand << ' ' << d.word;
      if (help.recordFiles) {
        EXPECT_NE(result.out.find(d.recordFile), std::string::npos) << help.subcommand << ' ' << d.word;
      }
    }
  }
}

// Opening a named pipe would wait for a writer that never comes; it is refused at once (the
// child's time limit turns a hang into SIGKILL).
TEST(CommandLine, ANamedPipeIsRefusedAtOnceByCheckAndDecode) {
  xaltest::TempDir dir;
  // Both names matter: xalTalk.dat tells decode its kind, so the refusal below can come only from
  // the pipe and not from an unknown kind.
  ASSERT_EQ(::mkfifo(dir.file("talk.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("xalTalk.dat").c_str(), 0600), 0);
  xaltest::ChildOptions options;
  options.timeoutSeconds = 20;
  const xaltest::RunResult checked = xaledit({"check", "talk.txt"}, dir.path(), options);
  // Signal 0 means that the child ended by itself; a run stopped by the time limit would show
  // SIGKILL here.
  EXPECT_EQ(checked.signal, 0);
  EXPECT_EQ(checked.exitStatus, 2);
  EXPECT_NE(checked.err.find("talk.txt: error: the file cannot be read (it is not a regular file"), std::string::npos)
      << checked.err;
  const xaltest::RunResult decoded = xaledit({"decode", "xalTalk.dat"}, dir.path(), options);
  EXPECT_EQ(decoded.signal, 0);
  EXPECT_EQ(decoded.exitStatus, 2);
  EXPECT_EQ(decoded.err, "xaledit decode: xalTalk.dat: error: cannot read it: it is not a regular file\n");
  const xaltest::RunResult compared = xaledit({"diff", "xalTalk.dat", "xalTalk.dat"}, dir.path(), options);
  EXPECT_EQ(compared.signal, 0);
  EXPECT_EQ(compared.exitStatus, 2);
}

// The closing count of a table with more diagnostics than are shown comes in the chosen form.
TEST(CommandLine, TheNotShownLineInJson) {
  const std::string path = xalcheck::fixture("death/warning_on_every_line.txt");
  const xaltest::RunResult result = xaledit({"check", "--kind", "death", "--diagnostics-format=json", path});
  const std::string last = "{\"file\":\"" + path +
                           "\",\"line\":0,\"column\":0,\"level\":\"note\",\"name\":\"not-shown\",\"message\":\"200 "
                           "more warnings and notes are not shown\",\"hint\":\"\"}\n";
  // Guards the subtraction below: with a shorter output the unsigned difference would wrap and
  // substr would throw.
  ASSERT_GE(result.err.size(), last.size());
  EXPECT_EQ(result.err.substr(result.err.size() - last.size()), last);
  EXPECT_EQ(result.err.find(": note: 200 more"), std::string::npos);
}

}  // namespace
