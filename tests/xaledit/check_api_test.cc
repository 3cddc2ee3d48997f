// The check as a library: tables given as bytes in memory are checked as
// their files are, results come back per table in the order given, and a
// file that is no regular file is refused without being waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "check_support.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every fixture of every kind, checked from its file and from its bytes under a name that is no file.
TEST(CheckApi, BytesInMemoryAreCheckedAsTheirFile) {
  size_t compared = 0;
  for (const XalTableKind kind : xal::kinds::kAll) {
    const std::string folder = xalcheck::fixture(std::string(xal::kinds::word(kind)));
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string path = entry.path().string();
      const std::string unsaved = "unsaved buffer " + entry.path().filename().string();
      for (const bool json : {false, true}) {
        XalCheckOptions options;
        options.json = json;
        const xalcheck::CheckRun fromFile = xalcheck::checkOne(path, kind, options);
        const xalcheck::CheckRun fromBytes =
            xalcheck::check({XalCheckTable{unsaved, kind, xaltest::readFile(path)}}, options);
        const std::string quotedPath = json ? xal::check::jsonString(path) : path;
        const std::string quotedUnsaved = json ? xal::check::jsonString(unsaved) : unsaved;
        EXPECT_EQ(replaceAll(fromBytes.output, quotedUnsaved, quotedPath), fromFile.output) << path;
        EXPECT_EQ(fromBytes.reports.at(0).errors, fromFile.reports.at(0).errors) << path;
        EXPECT_EQ(fromBytes.reports.at(0).warnings, fromFile.reports.at(0).warnings) << path;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 40u);
}

TEST(CheckApi, FindingsMatchWhatIsPrinted) {
  const std::string path = xalcheck::fixture("talk/duplicate_identifier.txt");
  const std::vector<XalCheckTable> tables{XalCheckTable{path, XAL_TABLE_TALK},
                                          XalCheckTable{"missing/talk.txt", XAL_TABLE_TALK},
                                          XalCheckTable{"empty", XAL_TABLE_DEATH, ""}};
  const std::vector<XalTableFindings> found = xal::check::findInTables(tables, {});
  ASSERT_EQ(found.size(), 3u);
  const xalcheck::CheckRun printed = xalcheck::check({tables[0]});
  size_t shown = 0;
  for (const xalcheck::Printed& line : printed.printed) shown += line.level != "note" || !line.name.empty();
  EXPECT_EQ(found[0].diagnostics.size(), shown);
  EXPECT_EQ(found[0].report.warnings, printed.reports[0].warnings);
  ASSERT_FALSE(found[0].diagnostics.empty());
  EXPECT_EQ(found[0].diagnostics[0].name, XAL_W_DUPLICATE_IDENTIFIER);
  EXPECT_EQ(found[0].diagnostics[0].relatedMessage, "first defined here");
  EXPECT_LT(found[0].diagnostics[0].relatedOffset, found[0].diagnostics[0].offset);
  // Results stay in the order given: the missing file second, the empty buffer (no sentinel) third.
  EXPECT_TRUE(found[1].report.unreadable);
  ASSERT_EQ(found[1].diagnostics.size(), 1u);
  EXPECT_EQ(found[1].diagnostics[0].name, XAL_E_UNREADABLE);
  EXPECT_FALSE(found[2].report.unreadable);
  EXPECT_EQ(found[2].report.errors, 1u);
}

TEST(CheckApi, ReferencesAcrossBuffers) {
  const std::string characters = xalcheck::fixture("cross/characters.txt");
  const std::string talk = xalcheck::fixture("cross/talk.txt");
  const xalcheck::CheckRun files =
      xalcheck::check({XalCheckTable{characters, XAL_TABLE_CHARACTER}, XalCheckTable{talk, XAL_TABLE_TALK}});
  const xalcheck::CheckRun buffers =
      xalcheck::check({XalCheckTable{characters, XAL_TABLE_CHARACTER, xaltest::readFile(characters)},
                       XalCheckTable{talk, XAL_TABLE_TALK, xaltest::readFile(talk)}});
  EXPECT_NE(files.output.find("[-Wunknown-reference]"), std::string::npos);
  EXPECT_EQ(buffers.output, files.output);
}

TEST(CheckApi, PipeIsRefusedUnread) {
  const xaltest::TempDir dir;
  const std::string pipe = dir.file("talk.txt");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // No writer ever opens the pipe: a check that waited on it would never end.
  const std::vector<XalTableFindings> found = xal::check::findInTables({XalCheckTable{pipe, XAL_TABLE_TALK}}, {});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].report.unreadable);
  ASSERT_EQ(found[0].diagnostics.size(), 1u);
  EXPECT_EQ(found[0].diagnostics[0].hint, "save the table to a file first");
}

}  // namespace
