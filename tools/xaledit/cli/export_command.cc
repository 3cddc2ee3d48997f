// The "export" subcommand: tables written as one workbook (a sheet per
// table, named for it) or as one CSV export, whose import gives back the same
// tables byte for byte; a table that would not is refused, and nothing is
// written. Exit status 0 written, 1 a table cannot be exported, 2 a usage
// error or a table that cannot be read.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/cli/sheet_commands.h"
#include "tools/xaledit/common/exit_status.h"
#include "tools/xaledit/platform/write_over.h"
#include "tools/xaledit/sheet/formats/workbook_file.h"
#include "tools/xaledit/sheet/formats/workbook_writers.h"
#include "tools/xaledit/sheet/mapping/sheet_sources.h"
#include "tools/xaledit/sheet/mapping/sheet_table.h"
#include "tools/xaledit/sheet/mapping/table_columns.h"
#include "tools/xaledit/sheet/mapping/table_rows.h"

namespace xal::sheet {

namespace {

// Writes tables as one spreadsheet, in stages that can each stop before the output is touched.
// runExport checks the request, has sheetOf turn each table into a sheet and back to prove the
// round trip, and builds the whole output in memory. writeExport then looks at what stands at the
// output, has wouldLose word what replacing it would destroy, and leaves the decision to
// write_over. The lists of sheets, kinds, table bytes and options.tables run in parallel: one
// index means the same table in all of them.
struct ExportOptions {
  std::vector<std::string> tables;
  std::string output;
  std::string kind;
  bool force = false;  // a workbook that holds what the export would lose, or a read-only one, is replaced too
};

// Appends to what the string holds, so callers pass an empty one. After a read error it returns
// false with the part read so far still in the string.
bool readTable(const std::string& path, std::string* bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[1 << 16];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes->append(buffer, got);
  // A count of 0 from fread means the end or an error; only ferror tells them apart, and it has to
  // be asked before the file is closed.
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

// The table as a sheet, once its import is known to give the same bytes back.
// `asRead` receives the table as its import gives it back.
int sheetOf(const std::string& path, XalTableKind kind, const std::string& output, XalSheet* sheet,
            std::string* asRead) {
  std::string bytes;
  if (!readTable(path, &bytes)) {
    std::fprintf(stderr, "xaledit export: %s: error: cannot read it\n", path.c_str());
    return XAL_EXIT_USAGE;
  }
  std::string error;
  if (!tableToSheet(bytes, kind, sheet, &error)) {
    std::fprintf(stderr, "xaledit export: %s: error: %s\n", path.c_str(), error.c_str());
    return XAL_EXIT_FAILED;
  }
  XalSheetTable back;
  // Converts the new sheet straight back, so a table that would not survive its import is found
  // before anything is written.
  toTable(*sheet, kind, output, &back);
  // Prints every error before giving up, so one run names all the entries that need a change. Rows
  // count from 0 in the message and from 1 in the text.
  for (const XalSheetMessage& message : back.messages) {
    if (message.level != XAL_SHEET_ERROR) continue;
    std::fprintf(stderr, "xaledit export: %s: error: its entry in sheet row %u cannot stand in a cell: %s\n",
                 path.c_str(), message.row + 1, message.text.c_str());
  }
  if (back.errors > 0) return XAL_EXIT_FAILED;
  // Held against the table as its compiler reads it, not against the raw file, so a difference
  // that reading levels out does not refuse the export.
  if (back.bytes != asCompilerReads(bytes)) {
    std::fprintf(stderr, "xaledit export: %s: error: its entries would not read back the same from a sheet\n",
                 path.c_str());
    return XAL_EXIT_FAILED;
  }
  *asRead = std::move(back.bytes);
  return XAL_EXIT_OK;
}

// The output's name without folder and extension ("talk" for "out/talk.csv").
std::string stemOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Looked for after the folder is cut off, so the dot in "v1.2/talk" is not taken for an
  // extension. Only the last one counts: "talk.old.csv" gives "talk.old".
  const size_t dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// The tables a workbook holds, converted back, and the names of its sheets.
struct XalHeld {
  // The same file is read in two ways: here as the tables it converts to, and below as plain
  // sheets, which include those that are no table.
  XalSheetSources sources;
  XalWorkbook workbook;
};

// Whether `held` is byte for byte what export writes for the tables it holds:
// then it holds nothing but those tables' cells.
bool exportForm(const XalHeld& held, XalSheetFileType type, const std::string& bytes) {
  std::vector<XalSheet> sheets;
  for (const XalSheetTable& table : held.sources.tables) {
    sheets.emplace_back();
    std::string error;
    // A table that cannot be made into a sheet again was not written by export in this form; the
    // reason is of no use here and is dropped.
    if (!tableToSheet(table.bytes, table.kind, &sheets.back(), &error)) return false;
  }
  std::string again;
  std::vector<XalWriteFault> faults;
  // The counts are compared first because a sheet without a table would be absent from the rebuilt
  // workbook. The byte comparison needs writeWorkbook to give the same bytes for the same sheets
  // each time; a time stamp in its output would make every earlier export look edited.
  return sheets.size() == held.workbook.sheets.size() && writeWorkbook(sheets, type, &again, &faults) && again == bytes;
}

// Called once per part in order: "a", "b" and "c" become "a, b and c".
void joinInWords(std::string* words, const std::string& part, bool last) {
  *words += words->empty() ? "" : last ? " and " : ", ";
  *words += part;
}

// What writing the export over `existing` would lose, in words; empty when
// it holds nothing but what export wrote for tables that are as they are now.
std::string wouldLose(const XalWriteTarget& existing, const ExportOptions& options,
                      const std::vector<XalTableKind>& kinds, const std::vector<std::string>& tables,
                      XalSheetFileType type) {
  XalHeld held;
  std::string error;
  // With one table exported, its kind is handed over as the kind to read by; with several, no
  // single kind would fit the whole file.
  readSources(existing.path, kinds.size() == 1 ? kinds.front() : XAL_TABLE_UNKNOWN, &held.sources);
  if (held.sources.result != XAL_SHEET_OK || readFile(existing.path, &held.workbook, &error) != XAL_SHEET_OK) {
    return "it is no workbook this export can read (" + held.sources.error + "), and all of it would be lost";
  }
  // Collects every loss instead of stopping at the first, so the user sees all that --force would
  // give up.
  std::vector<std::string> parts;
  for (const XalSheet& sheet : held.workbook.sheets) {
    bool table = false;
    // Sheets and tables are matched by sheet name; a sheet that no table came from is a loss of
    // its own.
    for (const XalSheetTable& t : held.sources.tables) table = table || t.cells.sheet == sheet.name;
    if (!table) parts.push_back("the sheet '" + sheet.name + "'");
  }
  for (const XalSheetTable& t : held.sources.tables) {
    const auto at = std::find(kinds.begin(), kinds.end(), t.kind);
    const std::string sheet = t.cells.sheet.empty() ? std::string("its cells") : "the sheet '" + t.cells.sheet + "'";
    if (at == kinds.end()) {
      parts.push_back(sheet + " (a " + std::string(xal::table_kind::word(t.kind)) + " table not exported now)");
      continue;
    }
    // The position in kinds also finds the table's bytes and its path. These bytes went through a
    // sheet and back, as those of the held table did, so the two can be compared directly.
    const std::string& now = tables[static_cast<size_t>(at - kinds.begin())];
    if (t.bytes != now) {
      parts.push_back(sheet + ", which differs from " + options.tables[static_cast<size_t>(at - kinds.begin())] +
                      " from line " + std::to_string(xal::write_over::firstDifferentLine(t.bytes, now)) + " on");
    }
  }
  // Finds what the comparisons above cannot see. It rebuilds the workbook from the tables it
  // holds, not from the new ones, so a plain export of an older table is reported for its
  // differing lines but not for formatting.
  if (!exportForm(held, type, existing.bytes)) {
    parts.push_back("what export does not write (notes columns, formatting, hidden rows, merged cells and the like)");
  }
  if (parts.empty()) return {};  // only this export's own cells, of the tables as they are now: nothing is lost
  std::string words;
  for (size_t i = 0; i < parts.size(); ++i) joinInWords(&words, parts[i], i + 1 == parts.size() && i > 0);
  return "it holds what this export would lose: " + words + " (give --force to replace it, 'xaledit import " +
         existing.path + "' first to keep its tables, or -o another name)";
}

// Writes the export's bytes at the output; the exit status it asks for.
int writeExport(const ExportOptions& options, const std::vector<XalTableKind>& kinds,
                const std::vector<std::string>& tables, XalSheetFileType type, const std::string& bytes) {
  XalWriteTarget existing;
  std::string why;
  XalWriteOutcome outcome;
  if (xal::write_over::look(options.output, &existing, &why)) {
    const bool differs = existing.file.exists && existing.bytes != bytes;
    // Reading and rebuilding the old file is skipped when there is none, when its bytes are the
    // same already, or when --force accepts the loss. An empty text means there is nothing to
    // lose.
    const std::string lose = differs && !options.force ? wouldLose(existing, options, kinds, tables, type) : "";
    outcome = xal::write_over::write(existing, bytes, XalWriteRules{"export", options.force, lose});
  } else {
    // A target that look turns down goes through the same reporting as one that write refuses.
    outcome.result = XAL_WRITE_REFUSED;
    outcome.why = why;
  }
  for (const std::string& note : outcome.notes) std::fprintf(stderr, "xaledit export: note: %s\n", note.c_str());
  const std::string count = std::to_string(kinds.size()) + (kinds.size() == 1 ? " table" : " tables");
  switch (outcome.result) {
    case XAL_WRITE_WRITTEN:
      std::printf("%s -> %s\n", count.c_str(), options.output.c_str());
      return XAL_EXIT_OK;
    case XAL_WRITE_UNCHANGED:
      std::printf("%s -> %s (unchanged)\n", count.c_str(), options.output.c_str());
      return XAL_EXIT_OK;
    case XAL_WRITE_REFUSED:
      std::fprintf(stderr, "xaledit export: error: will not write over %s: %s\n", options.output.c_str(),
                   outcome.why.c_str());
      return XAL_EXIT_FAILED;
    // Leaves the switch for the message below; a refusal and a failed write both return 1 and
    // differ only in their wording.
    case XAL_WRITE_FAILED:
      break;
  }
  std::fprintf(stderr, "xaledit export: %s: error: cannot write it: %s\n", options.output.c_str(), outcome.why.c_str());
  return XAL_EXIT_FAILED;
}

bool usage(const std::string& message) {
  std::fprintf(stderr, "xaledit export: error: %s\n", message.c_str());
  return false;
}

bool checkRequest(const ExportOptions& options, XalSheetFileType type) {
  // Which formats can be written depends on the build, so the message offers workbooks only where
  // .ods can be written.
  if (!writes(type)) {
    return usage(
        std::string("the output must be ") +
        (writes(XAL_SHEET_FILE_ODS) ? "a workbook (.ods, .xlsx) or a CSV export (.csv)" : "a CSV export (.csv)") +
        ", named by -o");
  }
  // A CSV file has no sheets to keep several tables apart.
  if (type == XAL_SHEET_FILE_CSV && options.tables.size() != 1) {
    return usage("a CSV export holds one table: export each table to its own file (talk.csv ...)");
  }
  return true;
}

int runExport(const ExportOptions& options) {
  const XalSheetFileType type = fileType(options.output);
  // Settled from the output's name alone, before any table is read.
  if (!checkRequest(options, type)) return XAL_EXIT_USAGE;
  std::vector<XalSheet> sheets;
  std::vector<XalTableKind> kinds;
  std::vector<std::string> tableBytes;  // each table as a sheet gives it back
  int status = XAL_EXIT_OK;
  for (const std::string& path : options.tables) {
    const XalTableKind kind =
        options.kind.empty() ? xal::table_kind::fromFileName(path) : xal::table_kind::fromWord(options.kind);
    if (kind == XAL_TABLE_UNKNOWN) {
      usage(path + ": its name does not tell the table's kind; name it " + xal::registry::sourceNamesInWords() +
            ", or give --kind");
      return XAL_EXIT_USAGE;
    }
    // Also stops --kind with several tables: the first takes the kind, and the second is then a
    // repeat of it.
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
      usage(path + ": a second " + std::string(xal::table_kind::word(kind)) + " table; a workbook holds one of each");
      return XAL_EXIT_USAGE;
    }
    // The three lists grow together before the conversion, so their indexes stay in step with
    // options.tables even when a table fails.
    kinds.push_back(kind);
    sheets.push_back(XalSheet{});
    tableBytes.emplace_back();
    // Keeps the worst status and goes on to the next table, so one run shows the trouble in all of
    // them; an unreadable table, 2, outweighs one that cannot be exported, 1.
    status = std::max(status, sheetOf(path, kind, options.output, &sheets.back(), &tableBytes.back()));
  }
  if (status != XAL_EXIT_OK) return status;
  // A file named for one table does not receive another's.
  const XalTableKind named = xal::table_columns::kindOfSheet(stemOf(options.output));
  // A name that tells no kind is accepted, and so is a workbook named for one of several tables it
  // holds. Exporting only talk to deaths.csv is refused, so that a later import does not take it
  // for the deaths table.
  if (named != XAL_TABLE_UNKNOWN && std::find(kinds.begin(), kinds.end(), named) == kinds.end()) {
    usage(options.output + " is named for the " + std::string(xal::table_kind::word(named)) +
          " table, which is not exported: name it for what it holds (" +
          std::string(xal::table_kind::sourceFileName(kinds.front())) + " gives " +
          stemOf(std::string(xal::table_kind::sourceFileName(kinds.front()))) + ".csv, for instance)");
    return XAL_EXIT_USAGE;
  }
  std::string bytes;
  std::vector<XalWriteFault> faults;
  if (!writeWorkbook(sheets, type, &bytes, &faults)) {
    // A fault's sheet number is also the table's position on the command line, which gives the
    // path to name; its row and column count from 0 and are printed from 1.
    for (const XalWriteFault& fault : faults) {
      std::fprintf(stderr, "xaledit export: %s: error: sheet row %u, field %u holds %s\n",
                   options.tables[fault.sheet].c_str(), fault.row + 1, fault.column + 1, fault.why.c_str());
    }
    return XAL_EXIT_FAILED;
  }
  return writeExport(options, kinds, tableBytes, type, bytes);
}

}  // namespace

void addExportCommand(CLI::App* app, int* status) {
  // Owned by the callback as well, since the parse fills the fields and runs it only after this
  // function has returned.
  auto options = std::make_shared<ExportOptions>();
  CLI::App* command = app->add_subcommand(
      "export",
      std::string("Write tab-separated tables as one spreadsheet, whose import gives back the same tables byte "
                  "for byte: ") +
          (writes(XAL_SHEET_FILE_ODS)
               ? "a workbook (.ods or .xlsx) with one sheet per table, named for it, or a CSV export of one table. "
               : "a CSV export of one table (this build writes no .ods or .xlsx workbooks). ") +
          "Each sheet starts with a header row of the fields' names. A table that a sheet cannot hold as it is (a "
          "tab inside a field, a table cut short) is refused, and nothing is written. A file that is there already "
          "is left untouched when it holds the same bytes, and replaced only with --force when it holds anything "
          "else (other sheets, notes columns, formatting, cells not imported yet) or is read-only; one open in "
          "LibreOffice never, and a file named for another table (talk.csv for deaths) is refused. Exit status: 0 "
          "written, 1 a table cannot be exported or the file was not written, 2 a usage error or a table that "
          "cannot be read.");
  // Being required, it leaves runExport with at least one table, which its use of kinds.front()
  // relies on.
  command->add_option("TABLE", options->tables, "The tables")->required();
  command->add_option("-o,--output", options->output, "The workbook or export to write")->required();
  command->add_option("--kind", options->kind, "The kind of every TABLE")->check(CLI::IsMember(xal::registry::words()));
  command->add_flag("--force", options->force,
                    "Replace a workbook or export that holds what this one would lose, or a read-only one");
  command->callback([options, status] { *status = runExport(*options); });
}

}  // namespace xal::sheet
