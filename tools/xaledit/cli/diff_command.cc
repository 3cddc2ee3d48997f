// The "diff" subcommand: both files are read whole with the decoder's record
// reader before anything is printed. Exit status as diff's: 0 the same
// entries, 1 different, 2 trouble (a usage error, a file that cannot be read
// or that no source table gives).
#include "tools/xaledit/cli/diff_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/cli/command_line.h"
#include "tools/xaledit/decode/decode.h"
#include "tools/xaledit/diff/entry_diff.h"
#include "tools/xaledit/diff/record_entries.h"
#include "tools/xaledit/platform/file_view.h"

namespace xal::unified_diff {

namespace {

// Compares two record files by their entries, or lists the entries of one. runDiff settles a
// single kind for both files, reads each through readEntries, and passes the two lists to
// printChanges, which prints the changes and returns the status. Failures are worded where they
// occur, so runDiff only passes on the trouble status. The last step is a flush, whose failure
// overrides the result.
constexpr char kCommand[] = "xaledit diff";
// Kept apart from the exit statuses of the other subcommands: a file that cannot be decoded is
// trouble here, 2, where decode returns 1 for it.
constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

struct DiffOptions {
  std::vector<std::string> files;
  std::string kind;
};

// One file's entries; false, after saying why on standard error, when it cannot be read or decoded.
bool readEntries(const std::string& path, XalTableKind kind, XalEntryList* list) {
  XalFileView file;
  std::string reason;
  if (xal::file_view::open(&file, path.c_str(), &reason) != XAL_FILE_OK) {
    std::fprintf(stderr, "%s: %s: error: cannot read it: %s\n", kCommand, path.c_str(), reason.c_str());
    return false;
  }
  *list = xal::record_entries::read(xal::file_view::bytes(file), kind);
  // Closed before the fault is looked at, so both ways out release the view. The entries are used
  // after this point and must not refer to its bytes.
  xal::file_view::close(&file);
  if (!list->faulty) return true;
  std::fprintf(stderr, "%s: %s: error: %s; no %s source table gives this file\n", kCommand, path.c_str(),
               xal::decode::describeFault(list->fault).c_str(), std::string(xal::table_kind::word(kind)).c_str());
  return false;
}

// One telling name is enough for both files: the first that gives a kind decides, so a temporary
// copy can be compared with a file that has its usual name. An explicit --kind comes before any
// name.
XalTableKind kindOf(const DiffOptions& options) {
  if (!options.kind.empty()) return xal::table_kind::fromWord(options.kind);
  for (const std::string& file : options.files) {
    const XalTableKind kind = xal::table_kind::fromFileName(file);
    if (kind != XAL_TABLE_UNKNOWN) return kind;
  }
  return XAL_TABLE_UNKNOWN;
}

std::string counted(size_t count, const char* what) { return std::to_string(count) + " " + what; }

int printChanges(const DiffOptions& options, const XalEntryList& before, const XalEntryList& after) {
  const std::vector<XalEntryChange> changes = xal::entry_diff::compare(before.entries, after.entries);
  // Equal lists print nothing, not even the two header lines.
  if (changes.empty()) return kSame;
  // Indexed by the change's kind, so the enumerators have to stay within 0 to 3; a fifth kind
  // needs a larger array.
  size_t counts[4] = {};
  std::printf("--- %s\n+++ %s\n", options.files[0].c_str(), options.files[1].c_str());
  for (const XalEntryChange& change : changes) {
    ++counts[change.kind];
    std::printf("%s\n", xal::entry_diff::line(change).c_str());
  }
  // Zeros are printed too, as in "2 added, 0 removed, 1 changed, 0 moved".
  std::printf("%s, %s, %s, %s\n", counted(counts[XAL_ENTRY_ADDED], "added").c_str(),
              counted(counts[XAL_ENTRY_REMOVED], "removed").c_str(),
              counted(counts[XAL_ENTRY_CHANGED], "changed").c_str(), counted(counts[XAL_ENTRY_MOVED], "moved").c_str());
  return kDifferent;
}

int runDiff(const DiffOptions& options) {
  // Past this test files[0] exists, and files[1] does too unless the size is 1.
  if (options.files.empty() || options.files.size() > 2) {
    std::fprintf(stderr, "%s: error: give two record files to compare, or one to list (see %s --help)\n", kCommand,
                 kCommand);
    return kTrouble;
  }
  const XalTableKind kind = kindOf(options);
  if (kind == XAL_TABLE_UNKNOWN) {
    std::fprintf(stderr, "%s: error: the names do not tell the table's kind; name a file %s, or give --kind\n",
                 kCommand, xal::registry::recordNamesInWords().c_str());
    return kTrouble;
  }
  XalEntryList before;
  if (!readEntries(options.files[0], kind, &before)) return kTrouble;
  // A listing that was written returns 0, which git needs from a text converter: it takes any
  // other status as a failure.
  if (options.files.size() == 1) {
    for (const XalEntry& entry : before.entries) std::printf("%s\n", xal::record_entries::line(entry).c_str());
    return std::fflush(stdout) == 0 ? kSame : kTrouble;
  }
  XalEntryList after;
  if (!readEntries(options.files[1], kind, &after)) return kTrouble;
  const int status = printChanges(options, before, after);
  // Output is buffered, so a full disk may show only now; the changes found then count for nothing
  // and the status is 2.
  return std::fflush(stdout) == 0 ? status : kTrouble;
}

}  // namespace

void addCommand(CLI::App* app, int* status) {
  // The callback shares ownership, so the fields CLI11 fills outlive this function.
  auto options = std::make_shared<DiffOptions>();
  CLI::App* diff = app->add_subcommand(
      "diff",
      "Show what changed between two record files, entry by entry: entries added (+), removed (-), and changed "
      "or moved (~) with the fields that differ, matched by their identifier. With one file, list its entries one "
      "a line: as a git diff text converter (textconv), that makes git show record files entry by entry. The "
      "kind comes from --kind or the files' names. Exit status: 0 the same entries, 1 different, 2 trouble.");
  // Takes one or two files but is not marked required, so a command without any still reaches the
  // message in runDiff.
  diff->add_option("FILE", options->files, "The record file before, and the one after")->expected(1, 2);
  xal::command_line::addKindOption(diff, &options->kind, "The tables' kind");
  diff->footer(
      "As a git text converter for record files, in .gitattributes: *.dat diff=xal, and once:\n"
      "git config diff.xal.textconv 'xaledit diff'");
  diff->callback([options, status] { *status = runDiff(*options); });
}

}  // namespace xal::unified_diff
