// Writing over what the designer made, through export, import, fix and
// build: a file is replaced only when nothing in it would be lost (or with
// --force), never while LibreOffice holds it, never when it is not the one
// that was read; links are written through, unchanged files not touched,
// owner and mode kept, leftovers of stopped runs removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xaledit.h"

namespace {

using xaltest::readFile;
using xaltest::TempDir;
using xaltest::writeFile;
using xaltest::xaledit;

const std::string kTalk =
    "HELLO\t1\tALAQUA\t0\tGood evening.\n"
    "HELLO\t2\tAMALIYA\t0\tYou must be the inspector.\n"
    "END OF FILE\t\n";
const std::string kDeaths = "3\tFell down the well.\nEND OF FILE\t\n";
// A keyword with a space after it, which fix mends, and the table it mends it to.
const std::string kTalkToFix = "HELLO \t1\tALAQUA\t0\tGood evening.\nEND OF FILE\t\n";
const std::string kTalkFixed = "HELLO\t1\tALAQUA\t0\tGood evening.\nEND OF FILE\t\n";

struct stat statusOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status;
}

void ageFile(const std::string& path) {
  const utimbuf old{1000000000, 1000000000};
  ::utime(path.c_str(), &old);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Export over a file that is there: what decides, command by command.
struct ExportCase {
  const char* name;
  std::vector<std::string> first;   // the tables of the export already there
  std::vector<std::string> second;  // the tables exported over it
  const char* output;
  bool force;
  int status;
  bool replaced;
  const char* words;  // on stdout when it is replaced, else on stderr
};

const ExportCase kExportCases[] = {
    {"same_tables",
     {"talk.txt", "deaths.txt"},
     {"talk.txt", "deaths.txt"},
     "game.ods",
     false,
     0,
     false,
     "2 tables -> game.ods (unchanged)"},
    {"a_sheet_would_go",
     {"talk.txt", "deaths.txt"},
     {"talk.txt"},
     "game.ods",
     false,
     1,
     false,
     "the sheet 'deaths' (a death table not exported now)"},
    {"a_sheet_would_go_forced",
     {"talk.txt", "deaths.txt"},
     {"talk.txt"},
     "game.ods",
     true,
     0,
     true,
     "1 table -> game.ods"},
    {"a_sheet_added", {"talk.txt"}, {"talk.txt", "deaths.txt"}, "game.ods", false, 0, true, "2 tables -> game.ods"},
    {"edited_cells",
     {"edited/talk.txt"},
     {"talk.txt"},
     "game.ods",
     false,
     1,
     false,
     "the sheet 'talk', which differs from talk.txt from line 2 on"},
    {"csv_same", {"talk.txt"}, {"talk.txt"}, "talk.csv", false, 0, false, "1 table -> talk.csv (unchanged)"},
};

void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

class ExportOver : public testing::TestWithParam<ExportCase> {};

TEST_P(ExportOver, ReplacesOnlyWhatWouldLoseNothing) {
  const ExportCase& c = GetParam();
  TempDir dir;
  std::filesystem::create_directory(dir.file("edited"));
  writeFile(dir.file("talk.txt"), kTalk);
  writeFile(dir.file("deaths.txt"), kDeaths);
  writeFile(dir.file("edited/talk.txt"),
            kTalk.substr(0, kTalk.find('\n') + 1) + "HELLO\t2\tAMALIYA\t0\tEdited.\n" + "END OF FILE\t\n");
  std::vector<std::string> args{"export", "-o", c.output};
  args.insert(args.end(), c.first.begin(), c.first.end());
  ASSERT_EQ(xaledit(args, dir.path()).exitStatus, 0);
  ageFile(dir.file(c.output));
  const std::string before = readFile(dir.file(c.output));
  args = {"export", "-o", c.output};
  if (c.force) args.push_back("--force");
  args.insert(args.end(), c.second.begin(), c.second.end());
  const xaltest::RunResult second = xaledit(args, dir.path());
  EXPECT_EQ(second.exitStatus, c.status) << second.err;
  EXPECT_TRUE(contains(c.status == 0 ? second.out : second.err, c.words)) << second.out << second.err;
  EXPECT_EQ(readFile(dir.file(c.output)) != before, c.replaced);
  if (!c.replaced) {
    EXPECT_EQ(statusOf(dir.file(c.output)).st_mtime, 1000000000) << "an untouched file has its time";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportOver, testing::ValuesIn(kExportCases),
                         [](const testing::TestParamInfo<ExportCase>& param) { return std::string(param.param.name); });

TEST(ExportOver, AnExportWithTheDesignersOwnColumnIsKept) {
  TempDir dir;
  writeFile(dir.file("talk.txt"), kTalk);
  ASSERT_EQ(xaledit({"export", "talk.txt", "-o", "talk.csv"}, dir.path()).exitStatus, 0);
  // A notes column added by hand: the table reads the same, the file does not.
  std::string csv = readFile(dir.file("talk.csv"));
  for (size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 8)) csv.insert(at, ",note");
  writeFile(dir.file("talk.csv"), csv);
  const xaltest::RunResult again = xaledit({"export", "talk.txt", "-o", "talk.csv"}, dir.path());
  EXPECT_EQ(again.exitStatus, 1);
  EXPECT_TRUE(contains(again.err, "what export does not write")) << again.err;
  EXPECT_TRUE(contains(again.err, "give --force")) << again.err;
  EXPECT_EQ(readFile(dir.file("talk.csv")), csv);
}

std::string soffice() {
  for (const char* path : {"/usr/bin/soffice", "/usr/local/bin/soffice"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return {};
}

// A workbook the designer opened and saved in LibreOffice holds its styles
// and settings: export leaves it, though its cells are the tables' own.
TEST(ExportOver, AWorkbookSavedByLibreOfficeIsKept) {
  if (soffice().empty()) GTEST_SKIP() << "soffice is not installed (apt-get install libreoffice-calc-nogui)";
  TempDir dir;
  writeFile(dir.file("talk.txt"), kTalk);
  ASSERT_EQ(xaledit({"export", "talk.txt", "-o", "game.ods"}, dir.path()).exitStatus, 0);
  xaltest::ChildOptions options;
  options.timeoutSeconds = 240;
  xaltest::run(soffice(),
               {"-env:UserInstallation=file://" + dir.file("profile"), "--headless", "--convert-to", "ods", "--outdir",
                dir.file("saved"), "game.ods"},
               dir.path(), options);
  ASSERT_TRUE(std::filesystem::exists(dir.file("saved/game.ods")));
  std::filesystem::rename(dir.file("saved/game.ods"), dir.file("game.ods"));
  const std::string saved = readFile(dir.file("game.ods"));
  const xaltest::RunResult again = xaledit({"export", "talk.txt", "-o", "game.ods"}, dir.path());
  EXPECT_EQ(again.exitStatus, 1);
  EXPECT_TRUE(contains(again.err, "what export does not write")) << again.err;
  EXPECT_EQ(readFile(dir.file("game.ods")), saved);
  EXPECT_EQ(xaledit({"export", "--force", "talk.txt", "-o", "game.ods"}, dir.path()).exitStatus, 0);
  EXPECT_NE(readFile(dir.file("game.ods")), saved);
}

TEST(ExportOver, AFileNamedForAnotherTableIsRefused) {
  TempDir dir;
  writeFile(dir.file("deaths.txt"), kDeaths);
  for (const char* output : {"talk.csv", "Talk.ods", "out-of-sight/characters.csv"}) {
    const xaltest::RunResult refused = xaledit({"export", "deaths.txt", "-o", output, "--force"}, dir.path());
    EXPECT_EQ(refused.exitStatus, 2) << output;
    EXPECT_TRUE(contains(refused.err, "is named for the")) << refused.err;
  }
  EXPECT_EQ(xaltest::listFiles(dir.path()), std::vector<std::string>{"deaths.txt"});
}

// What stands at the path, for every command that writes one of the designer's files.
struct Writer {
  const char* name;
  const char* file;                // the file written
  std::vector<std::string> write;  // the command, without --force
};

void PrintTo(const Writer& w, std::ostream* out) { *out << w.name; }

const Writer kWriters[] = {
    {"export", "game.ods", {"export", "talk.txt", "-o", "game.ods"}},
    {"import", "talk.txt", {"import", "game.ods"}},
    {"fix", "talk.txt", {"fix", "talk.txt"}},
};

// The folder each writer starts from: the file it writes is there, and
// holds what the command would replace (a sheet export would drop, a table
// the workbook does not give, a mistake fix mends).
void prepare(const Writer& w, const TempDir& dir) {
  const std::string name = w.name;
  writeFile(dir.file("talk.txt"), kTalk);
  writeFile(dir.file("deaths.txt"), kDeaths);
  const std::vector<std::string> exported =
      name == "export" ? std::vector<std::string>{"talk.txt", "deaths.txt"} : std::vector<std::string>{"talk.txt"};
  std::vector<std::string> args{"export", "-o", "game.ods"};
  args.insert(args.end(), exported.begin(), exported.end());
  ASSERT_EQ(xaledit(args, dir.path()).exitStatus, 0);
  if (name != "export") writeFile(dir.file("talk.txt"), kTalkToFix);
}

std::vector<std::string> forced(std::vector<std::string> args) {
  args.push_back("--force");
  return args;
}

class EveryWriter : public testing::TestWithParam<Writer> {};

TEST_P(EveryWriter, LeavesAReadOnlyFileUnlessForcedAndKeepsItsMode) {
  const Writer& w = GetParam();
  TempDir dir;
  prepare(w, dir);
  const std::string path = dir.file(w.file);
  const std::string before = readFile(path);
  ::chmod(path.c_str(), 0444);
  const xaltest::RunResult refused = xaledit(w.write, dir.path());
  EXPECT_NE(refused.exitStatus, 0);
  EXPECT_TRUE(contains(refused.err, "it is read-only (give --force")) << refused.err;
  EXPECT_EQ(readFile(path), before);
  const xaltest::RunResult written = xaledit(forced(w.write), dir.path());
  EXPECT_NE(readFile(path), before) << written.err;
  EXPECT_EQ(statusOf(path).st_mode & 07777, 0444u);
}

TEST_P(EveryWriter, NeverWritesAFileLibreOfficeHoldsAndSaysWho) {
  const Writer& w = GetParam();
  TempDir dir;
  prepare(w, dir);
  const std::string before = readFile(dir.file(w.file));
  writeFile(dir.file(std::string(".~lock.") + w.file + "#"), ",ann,studio-pc,03.01.2027 12:00,file:///home/ann;");
  const xaltest::RunResult refused = xaledit(forced(w.write), dir.path());
  EXPECT_NE(refused.exitStatus, 0);
  EXPECT_TRUE(contains(refused.err, "open in LibreOffice by ann on studio-pc since 03.01.2027 12:00")) << refused.err;
  EXPECT_EQ(readFile(dir.file(w.file)), before);
}

TEST_P(EveryWriter, WritesThroughASymbolicLink) {
  const Writer& w = GetParam();
  TempDir dir;
  prepare(w, dir);
  std::filesystem::create_directory(dir.file("real"));
  std::filesystem::rename(dir.file(w.file), dir.file(std::string("real/") + w.file));
  std::filesystem::create_symlink(std::string("real/") + w.file, dir.file(w.file));
  const std::string before = readFile(dir.file(w.file));
  const xaltest::RunResult written = xaledit(forced(w.write), dir.path());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file(w.file))) << written.err;
  EXPECT_NE(readFile(dir.file(std::string("real/") + w.file)), before) << written.err;
}

TEST_P(EveryWriter, KeepsTheInodeOfAFileWithHardLinksAndSaysSo) {
  const Writer& w = GetParam();
  TempDir dir;
  prepare(w, dir);
  const std::string path = dir.file(w.file);
  ASSERT_EQ(::link(path.c_str(), dir.file("other-name").c_str()), 0);
  const ino_t inode = statusOf(path).st_ino;
  const xaltest::RunResult written = xaledit(forced(w.write), dir.path());
  EXPECT_EQ(statusOf(path).st_ino, inode);
  EXPECT_EQ(readFile(dir.file("other-name")), readFile(path));
  EXPECT_TRUE(contains(written.err, "has 1 other name (hard link), which shows the new bytes too")) << written.err;
}

TEST_P(EveryWriter, RemovesWhatAStoppedRunLeft) {
  const Writer& w = GetParam();
  TempDir dir;
  prepare(w, dir);
  // No process has the id 0x7ffffffe here: the run that left it has ended.
  const std::string leftover = std::string(".") + w.file + ".new-2147483646-0";
  writeFile(dir.file(leftover), "half a file");
  const xaltest::RunResult written = xaledit(forced(w.write), dir.path());
  EXPECT_TRUE(contains(written.err, leftover + ", which an earlier " + w.name + " left when it was stopped"))
      << written.err;
  bool exists = true;
  readFile(dir.file(leftover), &exists);
  EXPECT_FALSE(exists);
}

TEST_P(EveryWriter, KeepsTheOwnerAndGroupWhenRunByRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const Writer& w = GetParam();
  TempDir dir;
  prepare(w, dir);
  const std::string path = dir.file(w.file);
  ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  const std::string before = readFile(path);
  const xaltest::RunResult written = xaledit(forced(w.write), dir.path());
  EXPECT_NE(readFile(path), before) << written.err;
  EXPECT_EQ(statusOf(path).st_uid, 4321u);
  EXPECT_EQ(statusOf(path).st_gid, 8765u);
}

// A user who may write the file but not give a new one its owner: the file is written in place.
TEST_P(EveryWriter, KeepsTheOwnerWhenAnotherUserWritesIt) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  const Writer& w = GetParam();
  TempDir dir;
  prepare(w, dir);
  const std::string path = dir.file(w.file);
  ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  ::chmod(path.c_str(), 0666);
  ::chmod(dir.path().c_str(), 0777);
  for (const char* file : {"talk.txt", "deaths.txt", "game.ods"}) ::chmod(dir.file(file).c_str(), 0666);
  const std::string before = readFile(path);
  std::vector<std::string> args{"--reuid=65534", "--regid=65534", "--clear-groups", xaltest::tool("xaledit")};
  const std::vector<std::string> command = forced(w.write);
  args.insert(args.end(), command.begin(), command.end());
  const xaltest::RunResult written = xaltest::run("/usr/bin/setpriv", args, dir.path());
  EXPECT_NE(readFile(path), before) << written.err;
  EXPECT_EQ(statusOf(path).st_uid, 4321u);
  EXPECT_EQ(statusOf(path).st_gid, 8765u);
}

INSTANTIATE_TEST_SUITE_P(Commands, EveryWriter, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer>& param) { return std::string(param.param.name); });

TEST(ImportOver, AnUnchangedTableIsNotTouchedAndAnEditedOneNotLost) {
  TempDir dir;
  writeFile(dir.file("talk.txt"), kTalk);
  ASSERT_EQ(xaledit({"export", "talk.txt", "-o", "game.ods"}, dir.path()).exitStatus, 0);
  ageFile(dir.file("talk.txt"));
  const xaltest::RunResult same = xaledit({"import", "game.ods"}, dir.path());
  EXPECT_EQ(same.exitStatus, 0) << same.err;
  EXPECT_EQ(same.out, "game.ods:talk -> ./talk.txt (unchanged)\n");
  EXPECT_EQ(statusOf(dir.file("talk.txt")).st_mtime, 1000000000);

  const std::string edited =
      kTalk.substr(0, kTalk.find('\n') + 1) + "HELLO\t2\tAMALIYA\t0\tMy own line.\nEND OF FILE\t\n";
  writeFile(dir.file("talk.txt"), edited);
  const xaltest::RunResult refused = xaledit({"import", "game.ods"}, dir.path());
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(
      contains(refused.err, "will not write over ./talk.txt: it differs from what the sheet gives from line 2 on"))
      << refused.err;
  EXPECT_EQ(readFile(dir.file("talk.txt")), edited);
  EXPECT_EQ(xaledit({"import", "--force", "game.ods"}, dir.path()).exitStatus, 0);
  EXPECT_EQ(readFile(dir.file("talk.txt")), kTalk);
}

TEST(BuildOver, AnUnchangedRecordFileIsNotTouched) {
  TempDir dir;
  writeFile(dir.file("talk.txt"), kTalk);
  ASSERT_EQ(xaledit({"build", "talk.txt"}, dir.path()).exitStatus, 0);
  ageFile(dir.file("xalTalk.dat"));
  const xaltest::RunResult again = xaledit({"build", "talk.txt"}, dir.path());
  EXPECT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_EQ(again.out, "talk.txt -> xalTalk.dat: 2 records (unchanged)\n");
  EXPECT_EQ(statusOf(dir.file("xalTalk.dat")).st_mtime, 1000000000);
}

// A build over an older record file writes exactly what the compiler
// writes, wherever the new records start to differ from the old ones: the
// old bytes they repeat are taken over, the rest written after them.
TEST(BuildOver, TheRecordsReplaceOldOnesThatDifferAnywhere) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const std::string first = "HELLO\t1\tALAQUA\t0\tGood evening.\n";
  const std::string second = "HELLO\t2\tAMALIYA\t0\tYou must be the inspector.\n";
  const std::string third = "GOODBYE\t1\tALAQUA\t0\tGood night.\n";
  const std::string end = "END OF FILE\t\n";
  const Case kCases[] = {
      {"an entry added at the end", first + second + end, first + second + third + end},
      {"the last entry removed", first + second + third + end, first + second + end},
      {"an entry changed in the middle", first + second + third + end, first + third + third + end},
      {"the first entry changed", first + second + end, third + second + end},
      {"all entries removed", first + second + end, end},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir.file("talk.txt"), c.before);
    ASSERT_EQ(xaledit({"build", "talk.txt"}, dir.path()).exitStatus, 0);
    writeFile(dir.file("talk.txt"), c.after);
    const xaltest::RunResult built = xaledit({"build", "talk.txt"}, dir.path());
    EXPECT_EQ(built.exitStatus, 0) << built.err;
    EXPECT_EQ(built.out.find("(unchanged)"), std::string::npos) << built.out;
    xaltest::ChildOptions unleaked;  // the compilers end without freeing what the system frees anyway
    unleaked.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    ASSERT_EQ(
        xaltest::runCompiler(xaltest::Table::kTalk, {"talk.txt", "compiled.dat"}, dir.path(), unleaked).exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("xalTalk.dat")), readFile(dir.file("compiled.dat")));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
    }
  }
}

TEST(BuildOver, ARecordFileKeepsItsOwnerWhenRootBuildsIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  writeFile(dir.file("talk.txt"), kTalkFixed);
  ASSERT_EQ(xaledit({"build", "talk.txt"}, dir.path()).exitStatus, 0);
  ASSERT_EQ(::chown(dir.file("xalTalk.dat").c_str(), 4321, 8765), 0);
  writeFile(dir.file("talk.txt"), kTalk);
  const xaltest::RunResult built = xaledit({"build", "talk.txt"}, dir.path());
  EXPECT_EQ(built.out, "talk.txt -> xalTalk.dat: 2 records\n") << built.err;
  EXPECT_EQ(statusOf(dir.file("xalTalk.dat")).st_uid, 4321u);
  EXPECT_EQ(statusOf(dir.file("xalTalk.dat")).st_gid, 8765u);
}

// A table of about 20 MB that fix mends at its first line: its checks take long
// enough for an editor's save to come while fix runs.
std::string largeTableToFix(const std::string& firstText) {
  std::string table = "HELLO \t1\tALAQUA\t0\t" + firstText + "\n";
  const std::string text(200, 'w');
  for (unsigned n = 2; table.size() < (size_t{20} << 20); ++n) {
    table += std::to_string(0x80000000u + n) + "\tALAQUA\tSENWE\t" + text + "\n";  // a talk identifier by number
  }
  return table + "END OF FILE\t\n";
}

// How an editor saves: over the file itself, or a new file renamed over it;
// or a tool that copies a file over another and gives it the old time back,
// so that only the bytes tell.
enum class Save { kInPlace, kRenamed, kInPlaceKeepingTime };

void save(const std::string& path, const std::string& bytes, Save how) {
  if (how == Save::kInPlaceKeepingTime) {
    const struct stat before = statusOf(path);
    save(path, bytes, Save::kInPlace);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    return;
  }
  if (how == Save::kInPlace) {
    std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return;
  }
  writeFile(path + ".saving", bytes);
  std::rename((path + ".saving").c_str(), path.c_str());
}

TEST(FixOver, ASaveWhileFixRunsIsNotLost) {
  TempDir dir;
  const std::string path = dir.file("talk.txt");
  const std::string original = largeTableToFix("Good evening.");
  const std::string saved = largeTableToFix("Good EVENING.");  // the designer's edit, of the same size
  // How long fix takes here, on a copy.
  writeFile(dir.file("time.txt"), original);
  ASSERT_EQ(xaledit({"fix", "--kind", "talk", "time.txt"}, dir.path()).signal, 0);  // the caches warmed
  writeFile(dir.file("time.txt"), original);
  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(xaledit({"fix", "--kind", "talk", "time.txt"}, dir.path()).signal, 0);
  const auto oneRun = std::chrono::steady_clock::now() - began;
  for (const Save how : {Save::kInPlace, Save::kRenamed, Save::kInPlaceKeepingTime}) {
    SCOPED_TRACE(static_cast<int>(how));
    writeFile(path, original);
    xaltest::RunResult result;
    std::thread fix([&] { result = xaledit({"fix", "talk.txt"}, dir.path()); });
    std::this_thread::sleep_for(oneRun / 2);
    save(path, saved, how);
    fix.join();
    const std::string left = readFile(path);
    // A save after fix read the table is kept, and fix says so; one before
    // the read was fixed with the rest, one after fix's end stands: nothing
    // is lost either way. Lost is the save under fix's result.
    const bool keptTheSave = left == saved;
    const bool fixedTheSave = left.compare(0, 6, "HELLO\t") == 0 && left.find("Good EVENING.") != std::string::npos;
    EXPECT_TRUE(keptTheSave || fixedTheSave) << "the designer's save was lost; fix said: " << result.err.substr(0, 300);
    if (keptTheSave && result.exitStatus != 0) {
      EXPECT_EQ(result.exitStatus, 2);
      EXPECT_TRUE(contains(result.err, "it changed after it was read")) << result.err.substr(0, 300);
    }
  }
}

// The new file is on disk before its name replaces the old one, in build and
// fix alike: strace sees an fsync of the temporary file before its rename.
TEST(WriteOrder, TheNewFileIsSyncedBeforeTheRename) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed (/usr/bin/strace)";
  const std::vector<std::vector<std::string>> commands = {{"build", "talk.txt"}, {"fix", "talk.txt"}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.front());
    TempDir dir;
    writeFile(dir.file("talk.txt"), kTalkToFix);
    writeFile(dir.file("xalTalk.dat"), "");
    std::vector<std::string> args{"-f",
                                  "-y",
                                  "-qq",
                                  "-o",
                                  dir.file("trace"),
                                  "-e",
                                  "trace=fsync,fdatasync,rename,renameat,renameat2",
                                  xaltest::tool("xaledit")};
    args.insert(args.end(), command.begin(), command.end());
    const xaltest::RunResult traced = xaltest::run("/usr/bin/strace", args, dir.path());
    ASSERT_EQ(traced.signal, 0) << traced.err;
    const std::string trace = readFile(dir.file("trace"));
    const size_t rename = trace.find("rename");
    ASSERT_NE(rename, std::string::npos) << trace;
    // rename("…/.talk.txt.new-PID-0", …) or renameat(AT_FDCWD, "…", …): the temporary file's name.
    const size_t nameAt = trace.find(".new-", rename);
    ASSERT_NE(nameAt, std::string::npos) << trace;
    const size_t quote = trace.rfind('"', nameAt);
    const std::string named = trace.substr(quote + 1, trace.find('"', nameAt) - quote - 1);
    const std::string temporary = named.substr(named.rfind('/') == std::string::npos ? 0 : named.rfind('/') + 1);
    bool synced = false;
    for (size_t at = trace.find("fsync("); at != std::string::npos && at < rename; at = trace.find("fsync(", at + 1)) {
      synced = synced || trace.substr(at, trace.find('\n', at) - at).find(temporary) != std::string::npos;
    }
    EXPECT_TRUE(synced) << "no fsync of " << temporary << " before its rename:\n" << trace;
  }
}

// A build whose record file holds its records already leaves it as it is
// and puts nothing on disk: no fsync, no rename, no temporary file left.
TEST(WriteOrder, AnUnchangedRecordFileCostsNoSync) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed (/usr/bin/strace)";
  TempDir dir;
  writeFile(dir.file("talk.txt"), kTalk);
  ASSERT_EQ(xaledit({"build", "talk.txt"}, dir.path()).exitStatus, 0);
  const std::string built = readFile(dir.file("xalTalk.dat"));
  const std::vector<std::string> args{"-f",
                                      "-qq",
                                      "-o",
                                      dir.file("trace"),
                                      "-e",
                                      "trace=fsync,fdatasync,rename,renameat,renameat2",
                                      xaltest::tool("xaledit"),
                                      "build",
                                      "talk.txt"};
  xaltest::ChildOptions traceable;  // the leak check cannot run under a tracer
  traceable.environment = {"ASAN_OPTIONS=detect_leaks=0"};
  const xaltest::RunResult traced = xaltest::run("/usr/bin/strace", args, dir.path(), traceable);
  ASSERT_EQ(traced.exitStatus, 0) << traced.err;
  EXPECT_EQ(traced.out, "talk.txt -> xalTalk.dat: 2 records (unchanged)\n");
  const std::string trace = readFile(dir.file("trace"));
  EXPECT_EQ(trace.find("sync("), std::string::npos) << trace;
  EXPECT_EQ(trace.find("rename"), std::string::npos) << trace;
  EXPECT_EQ(readFile(dir.file("xalTalk.dat")), built);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
  }
}

}  // namespace
