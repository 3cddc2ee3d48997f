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
#include "tools/xaledit/sheet/formats/workbook_writers.h"
#include "tools/xaledit/sheet/mapping/sheet_table.h"
#include "tools/xaledit/sheet/mapping/table_rows.h"
#include "tools/xaledit/sheet/whole_file.h"

namespace xal::sheet {

namespace {

struct ExportOptions {
  std::vector<std::string> tables;
  std::string output;
  std::string kind;
};

bool readTable(const std::string& path, std::string* bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[1 << 16];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes->append(buffer, got);
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

// The table as a sheet, once its import is known to give the same bytes back.
int sheetOf(const std::string& path, XalTableKind kind, const std::string& output, XalSheet* sheet) {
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
  toTable(*sheet, kind, output, &back);
  for (const XalSheetMessage& message : back.messages) {
    if (message.level != XAL_SHEET_ERROR) continue;
    std::fprintf(stderr, "xaledit export: %s: error: its entry in sheet row %u cannot stand in a cell: %s\n",
                 path.c_str(), message.row + 1, message.text.c_str());
  }
  if (back.errors > 0) return XAL_EXIT_FAILED;
  if (back.bytes != asCompilerReads(bytes)) {
    std::fprintf(stderr, "xaledit export: %s: error: its entries would not read back the same from a sheet\n",
                 path.c_str());
    return XAL_EXIT_FAILED;
  }
  return XAL_EXIT_OK;
}

bool usage(const std::string& message) {
  std::fprintf(stderr, "xaledit export: error: %s\n", message.c_str());
  return false;
}

bool checkRequest(const ExportOptions& options, XalSheetFileType type) {
  if (!writes(type)) {
    return usage(
        std::string("the output must be ") +
        (writes(XAL_SHEET_FILE_ODS) ? "a workbook (.ods, .xlsx) or a CSV export (.csv)" : "a CSV export (.csv)") +
        ", named by -o");
  }
  if (type == XAL_SHEET_FILE_CSV && options.tables.size() != 1) {
    return usage("a CSV export holds one table: export each table to its own file (talk.csv ...)");
  }
  return true;
}

int runExport(const ExportOptions& options) {
  const XalSheetFileType type = fileType(options.output);
  if (!checkRequest(options, type)) return XAL_EXIT_USAGE;
  std::vector<XalSheet> sheets;
  std::vector<XalTableKind> kinds;
  int status = XAL_EXIT_OK;
  for (const std::string& path : options.tables) {
    const XalTableKind kind =
        options.kind.empty() ? xal::table_kind::fromFileName(path) : xal::table_kind::fromWord(options.kind);
    if (kind == XAL_TABLE_UNKNOWN) {
      usage(path + ": its name does not tell the table's kind; name it " + xal::registry::sourceNamesInWords() +
            ", or give --kind");
      return XAL_EXIT_USAGE;
    }
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
      usage(path + ": a second " + std::string(xal::table_kind::word(kind)) + " table; a workbook holds one of each");
      return XAL_EXIT_USAGE;
    }
    kinds.push_back(kind);
    sheets.push_back(XalSheet{});
    status = std::max(status, sheetOf(path, kind, options.output, &sheets.back()));
  }
  if (status != XAL_EXIT_OK) return status;
  std::string bytes;
  std::vector<XalWriteFault> faults;
  if (!writeWorkbook(sheets, type, &bytes, &faults)) {
    for (const XalWriteFault& fault : faults) {
      std::fprintf(stderr, "xaledit export: %s: error: sheet row %u, field %u holds %s\n",
                   options.tables[fault.sheet].c_str(), fault.row + 1, fault.column + 1, fault.why.c_str());
    }
    return XAL_EXIT_FAILED;
  }
  std::string why;
  if (!writeWhole(options.output, bytes, &why)) {
    std::fprintf(stderr, "xaledit export: %s: error: cannot write it: %s\n", options.output.c_str(), why.c_str());
    return XAL_EXIT_FAILED;
  }
  std::printf("%zu %s -> %s\n", sheets.size(), sheets.size() == 1 ? "table" : "tables", options.output.c_str());
  return XAL_EXIT_OK;
}

}  // namespace

void addExportCommand(CLI::App* app, int* status) {
  auto options = std::make_shared<ExportOptions>();
  CLI::App* command = app->add_subcommand(
      "export",
      std::string("Write tab-separated tables as one spreadsheet, whose import gives back the same tables byte "
                  "for byte: ") +
          (writes(XAL_SHEET_FILE_ODS)
               ? "a workbook (.ods or .xlsx) with one sheet per table, named for it, or a CSV export of one table. "
               : "a CSV export of one table (this build writes no .ods or .xlsx workbooks). ") +
          "Each sheet starts with a header row of the fields' names. A table that a sheet cannot hold as it is (a "
          "tab inside a field, a table cut short) is refused, and nothing is written. Exit status: 0 written, 1 a "
          "table cannot be exported, 2 a usage error or a table that cannot be read.");
  command->add_option("TABLE", options->tables, "The tables")->required();
  command->add_option("-o,--output", options->output, "The workbook or export to write")->required();
  command->add_option("--kind", options->kind, "The kind of every TABLE")->check(CLI::IsMember(xal::registry::words()));
  command->callback([options, status] { *status = runExport(*options); });
}

}  // namespace xal::sheet
