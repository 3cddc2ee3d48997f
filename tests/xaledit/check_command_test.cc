// xaledit check as a program: its command line, exit status, and what it
// writes where.
#include <gtest/gtest.h>

#include "check_support.h"
#include "support/process.h"
#include "support/xaledit.h"

namespace {

using xaltest::xaledit;

struct StatusCase {
  const char* what;
  std::vector<std::string> args;
  int status;
};

TEST(CheckCommand, ExitStatus) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), xaltest::readFile(xalcheck::fixture("talk/unknown_keyword.txt")));
  xaltest::writeFile(dir.file("deaths.txt"), "3\tDrowned.\n0\tLost.\nEND OF FILE\t");
  xaltest::writeFile(dir.file("table.txt"), "3\tDrowned.\nEND OF FILE\t");
  const std::string examples = XAL_EXAMPLES_DIR;
  const StatusCase cases[] = {
      {"a clean table", {"check", examples + "/talk.txt"}, 0},
      {"every example at once", {"check", examples + "/characters.txt", examples + "/talk.txt", examples + "/clues.txt",
                                 examples + "/commands.txt", examples + "/deaths.txt"}, 0},
      {"a warning", {"check", "talk.txt"}, 0},
      {"a warning under --werror", {"check", "--werror", "talk.txt"}, 1},
      {"a warning under -Werror", {"check", "-Werror", "talk.txt"}, 1},
      {"a warning turned off under --werror", {"check", "--werror", "-Wno-unknown-keyword", "talk.txt"}, 0},
      {"a compile error", {"check", "deaths.txt"}, 1},
      {"a kind given", {"check", "--kind", "death", "table.txt"}, 0},
      {"a kind that no name tells", {"check", "table.txt"}, 2},
      {"a kind that does not exist", {"check", "--kind", "room", "table.txt"}, 2},
      {"a missing file", {"check", "missing/talk.txt"}, 2},
      {"a folder", {"check", "--kind", "talk", "."}, 2},
      {"no file", {"check"}, 2},
      {"an unknown option", {"check", "--frobnicate", "talk.txt"}, 2},
      {"an unknown warning", {"check", "-Wno-such-thing", "talk.txt"}, 2},
      {"an unknown output form", {"check", "--diagnostics-format=xml", "talk.txt"}, 2},
      {"the list of warnings", {"check", "-W"}, 0},
      {"help", {"check", "--help"}, 0},
  };
  for (const StatusCase& c : cases) {
    const xaltest::RunResult result = xaledit(c.args, dir.path());
    EXPECT_EQ(result.exitStatus, c.status) << c.what << "\n" << result.out << result.err;
  }
}

TEST(CheckCommand, DiagnosticsGoToStandardErrorWithoutColourWhenNotATerminal) {
  const xaltest::RunResult result = xaledit({"check", "--kind=talk", xalcheck::fixture("talk/unknown_keyword.txt")});
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("talk/unknown_keyword.txt:2:1: warning: "), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\033'), std::string::npos);
}

TEST(CheckCommand, TheListNamesEveryWarningOnceAndHelpTellsTheConventions) {
  const xaltest::RunResult list = xaledit({"check", "-W"});
  for (unsigned w = 0; w < XAL_W_COUNT; ++w) {
    const std::string name(xal::check::info(static_cast<XalWarning>(w)).name);
    EXPECT_NE(list.out.find(name + " "), std::string::npos) << name;
  }
  const xaltest::RunResult help = xaledit({"check", "--help"});
  for (const char* word : {"--kind", "--werror", "--diagnostics-format", "-Wno-NAME", "characters.txt", "xalDeath.dat"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

// One JSON object a line, with the bytes of a non-UTF-8 text escaped.
TEST(CheckCommand, JsonLines) {
  const xaltest::RunResult result =
      xaledit({"check", "--diagnostics-format=json", "--kind", "talk", xalcheck::fixture("talk/invalid_utf8.txt")});
  EXPECT_EQ(result.exitStatus, 0);
  const std::string path = xalcheck::fixture("talk/invalid_utf8.txt");
  EXPECT_EQ(result.err, "{\"file\":\"" + path +
                            "\",\"line\":1,\"column\":21,\"level\":\"note\",\"name\":\"invalid-utf8\",\"message\":\"the "
                            "details text is not valid UTF-8 (byte 0xE9): its bytes are stored as they are\",\"hint\":"
                            "\"save the file as UTF-8\"}\n");
  EXPECT_EQ(xal::check::jsonString("a\"\\\t\n\x01\xE9\xC3\xA9"), "\"a\\\"\\\\\\t\\n\\u0001\\u00e9\xC3\xA9\"");
}

}  // namespace
