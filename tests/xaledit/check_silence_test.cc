// Tables written correctly get no word from the checker: the bundled
// examples, alone and together, and tables with CR LF line ends, UTF-8
// texts, keywords in any letter case and numbers with leading zeros.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/xaledit/check_support.h"
#include "tools/registry/table_registry.h"

namespace {

TEST(CheckSilence, EveryExampleAloneAndAllTogether) {
  std::vector<XalCheckTable> all;
  for (const XalTableKind kind : xal::registry::kinds()) {
    const std::string path = std::string(XAL_EXAMPLES_DIR) + "/" + std::string(xal::table_kind::sourceFileName(kind));
    const xalcheck::CheckRun alone = xalcheck::checkOne(path, kind);
    EXPECT_EQ(alone.output, "") << path;
    all.push_back(XalCheckTable{path, kind});
  }
  const xalcheck::CheckRun together = xalcheck::check(all);
  EXPECT_EQ(together.output, "");
  EXPECT_EQ(xal::check::exitStatus(together.reports, true), 0);
}

TEST(CheckSilence, CrLfUtf8MixedCaseAndLeadingZeros) {
  for (const char* name : {"character/clean_crlf_utf8.txt", "talk/clean_crlf_mixed_case.txt", "clue/clean_crlf.txt",
                           "command/clean_crlf.txt", "death/clean_crlf.txt"}) {
    const std::string fixture = name;
    const xalcheck::CheckRun run =
        xalcheck::checkOne(xalcheck::fixture(fixture), xal::table_kind::fromWord(fixture.substr(0, fixture.find('/'))));
    EXPECT_EQ(run.output, "") << name;
    EXPECT_EQ(run.reports[0].errors + run.reports[0].warnings + run.reports[0].notes, 0u) << name;
  }
}

}  // namespace
