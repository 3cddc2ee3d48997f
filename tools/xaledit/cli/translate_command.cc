// The "translate" subcommand and its four steps. Tables are found as build
// finds them (folders, files, workbooks); messages go to standard error, and
// a file is written only when its bytes change.
#include "tools/xaledit/cli/translate_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "tools/xaledit/build/build_plan.h"
#include "tools/xaledit/cli/command_line.h"
#include "tools/xaledit/common/exit_status.h"
#include "tools/xaledit/common/json_string.h"
#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/platform/file_view.h"
#include "tools/xaledit/sheet/mapping/sheet_inputs.h"
#include "tools/xaledit/translate/po_reader.h"
#include "tools/xaledit/translate/po_update.h"
#include "tools/xaledit/translate/po_writer.h"
#include "tools/xaledit/translate/translated_tables.h"
#include "tools/xaledit/translate/translation_file.h"
#include "tools/xaledit/translate/translation_template.h"

namespace xal::translate {

namespace {

// Carries out four steps over one set of options: writing a template from tables, merging a
// template into a language's file, counting what is missing, and changing a translation's file
// format. Steps that need tables go through sourcesOf, which plans them as build would; the others
// work on catalogs from readCatalog. These reading helpers print their own error and set the
// caller's status, so after a false return the caller only hands that status back. Summaries go to
// standard error, which leaves standard output to the template and the counts.
constexpr char kCommand[] = "xaledit translate";

// One instance serves the four subcommands, and a field's role depends on which one runs:
// `translation` is the language's file for update and stats but the input of convert, and `inputs`
// are the tables of extract or stats. Only one subcommand runs per parse, so these uses do not
// meet.
struct TranslateOptions {
  std::vector<std::string> inputs;
  std::string output;
  std::string kind;
  std::string translation;
  std::string templateFile;
  bool json = false;
};

int usage(const std::string& why) {
  std::fprintf(stderr, "%s: error: %s\n", kCommand, why.c_str());
  return XAL_EXIT_USAGE;
}

// The tables that `inputs` name, as build would compile them.
bool sourcesOf(const std::vector<std::string>& inputs, const std::string& kind, std::vector<XalTextSource>* sources,
               int* status) {
  XalBuildRequest request{inputs, "", xal::table_kind::fromWord(kind)};
  std::vector<XalBuildTable> tables;
  std::string error;
  // Whatever keeps the plan from being made counts as a usage error, unlike the bad cells below,
  // which give the failed status.
  if (xal::build::planTables(request, &tables, &error) != XAL_PLAN_OK) {
    *status = usage(error);
    return false;
  }
  for (XalBuildTable& table : tables) {
    // One table with bad cells ends the run, because a template or count made without its texts
    // would be incomplete. Sources already added stay in the vector, but the callers return on
    // false and do not use them.
    if (table.sheetErrors > 0) {
      std::fprintf(stderr, "%s: %s: error: cells it cannot hold; mend them first (xaledit check shows them)\n",
                   kCommand, table.source.c_str());
      *status = XAL_EXIT_FAILED;
      return false;
    }
    XalTextSource source{table.source, table.kind, nullptr, {}};
    // Only a table that came from cells gets a namer for its spots, so that messages can point at
    // a cell of the sheet.
    if (table.cells != nullptr) source.spots = xal::sheet::cellNamer(table.cells);
    // Bytes that the plan already holds go along with the source; otherwise source.bytes stays
    // null.
    if (table.bytes) source.bytes = std::make_shared<const std::string>(std::move(*table.bytes));
    sources->push_back(std::move(source));
  }
  return true;
}

// Every table read whole by its compiler; false (with why) when one is not.
bool collectAll(const std::vector<XalTextSource>& sources, std::vector<XalTextTable>* tables, int* status) {
  for (const XalTextSource& source : sources) {
    tables->push_back(xal::table_texts::collect(source));
    // The reference is valid for this round only, since the next push_back may move the vector's
    // elements.
    const XalTextTable& table = tables->back();
    // Tested before `parsed`, because the two have different statuses: a table that cannot be read
    // gives the usage status, while one that is read but stops its compiler gives the failed
    // status.
    if (!table.readable) {
      std::fprintf(stderr, "%s: %s: error: %s\n", kCommand, source.name.c_str(), table.why.c_str());
      *status = XAL_EXIT_USAGE;
      return false;
    }
    if (!table.parsed) {
      std::fprintf(stderr, "%s: %s: error: %s stops on this table; xaledit check shows where\n", kCommand,
                   source.name.c_str(), std::string(table.description->program).c_str());
      *status = XAL_EXIT_FAILED;
      return false;
    }
  }
  return true;
}

bool readCatalog(const std::string& path, XalPoCatalog* catalog, int* status) {
  XalPoError error;
  // A file that cannot be read at all maps to the usage status, and any other read error, in the
  // file's content for instance, to the failed status.
  const XalPoResult read = xal::translation_file::read(path, catalog, &error);
  if (read == XAL_PO_OK) return true;
  xal::translated_tables::printReadError(stderr, path, error);
  *status = read == XAL_PO_UNREADABLE ? XAL_EXIT_USAGE : XAL_EXIT_FAILED;
  return false;
}

// Writes `bytes` to `path` unless it holds them already; false after an error, which is printed.
bool writeIfChanged(const std::string& path, const std::string& bytes, bool* changed) {
  std::string error;
  if (!xal::translation_file::put(path, bytes, changed, &error)) {
    std::fprintf(stderr, "%s: %s: error: cannot write it: %s\n", kCommand, path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// The creation date of a template's bytes, from its header alone (the
// message before its first blank line); empty when it has none.
std::string dateOf(std::string_view bytes) {
  // Without a blank line find returns npos, and substr then takes the whole text, so a template
  // that holds only a header still works. Cutting here also spares parsing the messages just to
  // learn a date.
  const size_t blank = bytes.find("\n\n");
  XalPoCatalog old;
  XalPoError error;
  // Bytes that do not parse as a catalog give an empty date, and writeTemplate then compares only
  // against the new header.
  if (xal::po_reader::read(bytes.substr(0, blank), "", &old, &error) != XAL_PO_OK) return {};
  return xal::po_catalog::headerField(old.header, "POT-Creation-Date");
}

// True when `bytes` are `header` and then the pieces of `body`.
bool isTemplate(std::string_view bytes, const std::string& header, const std::vector<std::string>& body) {
  // A file shorter than the header yields a shorter piece, which compares unequal.
  if (bytes.substr(0, header.size()) != header) return false;
  size_t at = header.size();
  for (const std::string& slice : body) {
    // The clamp matters because substr throws when it starts beyond the end. With 100 bytes and
    // `at` at 120 it starts at 100 and yields an empty piece, which differs from a slice with text
    // in it.
    if (bytes.substr(std::min(at, bytes.size()), slice.size()) != slice) return false;
    at += slice.size();
  }
  // Catches bytes after the last slice: a header of 100 and slices of 400 in sum end at 500, so a
  // file of 510 bytes is not this template. It also rejects a file that is too short when the
  // remaining slices are empty.
  return at == bytes.size();
}

// Writes the template at `path`, `header` (made now) and `body`, unless the
// file holds that body under its own creation date, or these very bytes,
// already; false after an error, which is printed.
bool writeTemplate(const std::string& path, const std::string& header, const std::vector<std::string>& body,
                   bool* changed) {
  // `bytes` below refers to this view's memory, so the comparisons have to be finished before the
  // view is closed.
  XalFileView old;
  std::string why;
  if (xal::file_view::open(&old, path.c_str(), &why) == XAL_FILE_OK) {
    const std::string_view bytes = xal::file_view::bytes(old);
    // The header made now carries a new date, so comparing with it alone would make the file look
    // changed on a later run with the same texts. The header is therefore built again with the
    // file's own date: if that and the body equal the file, it is left alone and keeps its date.
    const std::string date = dateOf(bytes);
    *changed = !((!date.empty() && isTemplate(bytes, xal::translation_template::writeHeader(date), body)) ||
                 isTemplate(bytes, header, body));
    xal::file_view::close(&old);  // before the file is replaced, which a mapped file cannot be everywhere
    if (!*changed) return true;
  }
  // Reached when the body or header differs, and also when the old file could not be opened, for
  // instance because there is none yet; an error in writing is then reported by writeIfChanged.
  std::string bytes = header;
  for (const std::string& slice : body) bytes += slice;
  return writeIfChanged(path, bytes, changed);
}

// Duplicates come back as indexes into `tables` and their texts, so the vector must be the very
// one that was searched. An error at the later text is followed by a note at the first, which may
// lie in another table.
int reportDuplicates(const std::vector<XalTextTable>& tables) {
  const std::vector<XalDuplicateKey> duplicates = xal::table_texts::duplicateKeys(tables);
  for (const XalDuplicateKey& duplicate : duplicates) {
    const XalTextTable& table = tables[duplicate.table];
    const XalTableText& text = table.texts[duplicate.text];
    const XalTextTable& firstTable = tables[duplicate.firstTable];
    std::fprintf(
        stderr,
        "%s: error: a second text with the key \"%s\": a translation could not tell them apart [duplicate-key]\n",
        xal::table_texts::spotOf(table, text).c_str(), text.key.c_str());
    std::fprintf(stderr, "%s: note: the first text with that key\n",
                 xal::table_texts::spotOf(firstTable, firstTable.texts[duplicate.firstText]).c_str());
  }
  return duplicates.empty() ? XAL_EXIT_OK : XAL_EXIT_FAILED;
}

int runExtract(const TranslateOptions& options) {
  int status = XAL_EXIT_OK;
  std::vector<XalTextSource> sources;
  std::vector<XalTextTable> tables;
  // The second step runs only when the first succeeded, and `status` holds the value set by the
  // one that failed.
  if (!sourcesOf(options.inputs, options.kind, &sources, &status) || !collectAll(sources, &tables, &status)) {
    return status;
  }
  // Has to pass before anything is written: the key becomes the message's context, by which update
  // later matches texts, so two texts with one key could not be told apart.
  if (reportDuplicates(tables) != XAL_EXIT_OK) return XAL_EXIT_FAILED;
  size_t texts = 0;
  for (const XalTextTable& table : tables) texts += table.texts.size();
  const std::vector<std::string> body = xal::translation_template::writeBody(tables);
  const std::string header = xal::translation_template::writeHeader(xal::translation_template::now());
  // Written in the same order as writeTemplate joins the pieces, but with no comparison, as there
  // is no old file to keep.
  if (options.output.empty() || options.output == "-") {
    std::fwrite(header.data(), 1, header.size(), stdout);
    for (const std::string& slice : body) std::fwrite(slice.data(), 1, slice.size(), stdout);
    return XAL_EXIT_OK;
  }
  bool changed = true;
  if (!writeTemplate(options.output, header, body, &changed)) return XAL_EXIT_FAILED;
  std::fprintf(stderr, "%s: %s: %zu %s from %zu %s%s\n", kCommand, options.output.c_str(), texts,
               texts == 1 ? "text" : "texts", tables.size(), tables.size() == 1 ? "table" : "tables",
               changed ? "" : ", unchanged");
  return XAL_EXIT_OK;
}

// A new language's file: the template's messages under a header of its own.
XalPoCatalog fresh(const XalPoCatalog& template_, const std::string& path) {
  // Starts from a full copy, so keys, source texts and comments carry over and only the header and
  // the translations are changed.
  XalPoCatalog catalog = template_;
  catalog.name = path;
  // Template headers are commonly marked fuzzy; the new language's header must not inherit that
  // mark.
  xal::po_catalog::setFuzzy(&catalog.header, false);
  // The language is the file name without its last extension: "po/de.po" gives "de", while
  // "game.de.po" would give "game.de".
  const std::string language = std::filesystem::path(path).stem().string();
  xal::po_catalog::setHeaderField(&catalog.header, "Language", language);
  xal::po_catalog::setHeaderField(&catalog.header, "PO-Revision-Date", xal::translation_template::now());
  // Leaves the messages untranslated, which is how countsOfCatalog then counts them.
  for (XalPoMessage& message : catalog.messages) message.translation.clear();
  return catalog;
}

int runUpdate(const TranslateOptions& options) {
  int status = XAL_EXIT_OK;
  XalPoCatalog template_;
  // Read first, so that a bad template ends the run before the language's file is looked at or
  // written.
  if (!readCatalog(options.templateFile, &template_, &status)) return status;
  std::error_code missing;
  XalPoCatalog updated;
  XalUpdateCounts counts;
  if (!std::filesystem::exists(options.translation, missing)) {
    updated = fresh(template_, options.translation);
    // update is not called for a new file, so its messages are counted here, and the other counts
    // keep their initial values.
    counts.added = updated.messages.size();
  } else {
    XalPoCatalog translation;
    if (!readCatalog(options.translation, &translation, &status)) return status;
    updated = xal::po_update::update(translation, template_, &counts);
  }
  std::string error;
  if (!xal::translation_file::write(options.translation, updated, &error)) {
    std::fprintf(stderr, "%s: %s: error: cannot write it: %s\n", kCommand, options.translation.c_str(), error.c_str());
    return XAL_EXIT_FAILED;
  }
  // The temporary string behind the "back from obsolete" part lives until the whole call ends, so
  // its c_str is valid while fprintf uses it.
  std::fprintf(stderr, "%s: %s: %zu kept, %zu fuzzy, %zu new, %zu obsolete%s\n", kCommand, options.translation.c_str(),
               counts.kept, counts.fuzzy, counts.added, counts.obsolete,
               counts.revived > 0 ? (", " + std::to_string(counts.revived) + " back from obsolete").c_str() : "");
  return XAL_EXIT_OK;
}

// A count added to XalTranslationCounts needs a line here, or the total row leaves it out;
// printStats names the counts one by one as well.
void addRow(XalTranslationCounts* total, const XalTranslationCounts& row) {
  total->translated += row.translated;
  total->fuzzy += row.fuzzy;
  total->stale += row.stale;
  total->untranslated += row.untranslated;
  total->unknown += row.unknown;
  total->refused += row.refused;
}

// `unknown` is left out, since it counts messages that match no text rather than texts that lack a
// translation. With 90 translated, 3 fuzzy, 5 untranslated and 2 unknown the result is 8.
size_t missingOf(const XalTranslationCounts& counts) {
  return counts.fuzzy + counts.stale + counts.untranslated + counts.refused;
}

// Counts by the catalog alone: each message's table by its key's first word.
std::vector<std::pair<std::string, XalTranslationCounts>> countsOfCatalog(const XalPoCatalog& catalog) {
  // A vector searched in line, not a map, so the rows keep the order in which their words first
  // appear in the catalog.
  std::vector<std::pair<std::string, XalTranslationCounts>> rows;
  for (const XalPoMessage& message : catalog.messages) {
    // Obsolete messages belong to texts that are gone, so they neither count nor create a row.
    if (message.obsolete) continue;
    // A context such as "abc 12 name" gives "abc"; one without a space is taken whole, because
    // find returns npos. A message without a context falls into the row with the empty word.
    const std::string word = message.hasContext ? message.context.substr(0, message.context.find(' ')) : "";
    auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == word; });
    if (row == rows.end()) {
      rows.emplace_back(word, XalTranslationCounts{});
      // emplace_back may move the rows and makes the old end iterator invalid, so `row` has to be
      // set again.
      row = rows.end() - 1;
    }
    // The order of the tests settles overlaps: a message without a key is unknown whatever else it
    // holds, and an empty translation is untranslated even when marked fuzzy. The stale and
    // refused counts stay at zero here, as they need the tables.
    if (!message.hasContext) {
      ++row->second.unknown;
    } else if (message.translation.empty()) {
      ++row->second.untranslated;
    } else if (xal::po_catalog::isFuzzy(message)) {
      ++row->second.fuzzy;
    } else {
      ++row->second.translated;
    }
  }
  return rows;
}

void printStats(const std::vector<std::pair<std::string, XalTranslationCounts>>& rows,
                const XalTranslationCounts& total, bool json) {
  if (json) {
    // Returns the members without braces, so that a row can put its table name in front of them
    // inside the same object.
    const auto object = [](const XalTranslationCounts& c) {
      return "\"translated\":" + std::to_string(c.translated) + ",\"fuzzy\":" + std::to_string(c.fuzzy) +
             ",\"stale\":" + std::to_string(c.stale) + ",\"untranslated\":" + std::to_string(c.untranslated) +
             ",\"unknown\":" + std::to_string(c.unknown) + ",\"refused\":" + std::to_string(c.refused);
    };
    std::string out = "{\"tables\":[";
    for (size_t i = 0; i < rows.size(); ++i) {
      // The comma goes before every row but the first, which keeps an empty list valid as well.
      // The name passes through json_string::of because it may come from a translator's file and
      // need escaping.
      out += (i > 0 ? ",{\"table\":" : "{\"table\":") + xal::json_string::of(rows[i].first, kJsonDiagnostics) + "," +
             object(rows[i].second) + "}";
    }
    // "complete" uses the same test as runStats' exit status, so the two agree.
    out += "],\"total\":{" + object(total) + "},\"complete\":" + (missingOf(total) == 0 ? "true" : "false") + "}\n";
    std::fputs(out.c_str(), stdout);
    return;
  }
  // The column widths repeat those of the `line` lambda below; change them together or the
  // headings drift from the numbers.
  std::printf("%-10s %10s %6s %6s %12s %8s %8s\n", "table", "translated", "fuzzy", "stale", "untranslated", "unknown",
              "refused");
  const auto line = [](const std::string& name, const XalTranslationCounts& c) {
    std::printf("%-10s %10zu %6zu %6zu %12zu %8zu %8zu\n", name.c_str(), c.translated, c.fuzzy, c.stale, c.untranslated,
                c.unknown, c.refused);
  };
  // The empty word gets a readable name only in this table; the JSON form keeps it as an empty
  // string.
  for (const auto& row : rows) line(row.first.empty() ? "(no key)" : row.first, row.second);
  line("total", total);
}

int runStats(const TranslateOptions& options) {
  int status = XAL_EXIT_OK;
  std::vector<std::pair<std::string, XalTranslationCounts>> rows;
  // Without tables the catalog can only be counted against itself; with them, the counts come from
  // the check of the texts the tables hold now.
  if (options.inputs.empty()) {
    XalPoCatalog catalog;
    if (!readCatalog(options.translation, &catalog, &status)) return status;
    rows = countsOfCatalog(catalog);
  } else {
    std::vector<XalTextSource> sources;
    if (!sourcesOf(options.inputs, options.kind, &sources, &status)) return status;
    XalTranslationRun run;
    const bool read = xal::translated_tables::prepare(options.translation, sources, false, {}, nullptr, &run);
    // Only a bool is kept from prepare, so the file is read again through readCatalog. If that
    // read fails, its error is printed and its status returned; if it succeeds, the trouble was
    // not in reading the file, and the failed status is returned.
    if (!read) return readCatalog(options.translation, &run.catalog, &status) ? XAL_EXIT_FAILED : status;  // says why
    for (size_t t = 0; t < run.tables.size(); ++t) {
      // The counts run parallel to run.tables, so one index serves both. A table without a
      // description has no word to show and appears as "?".
      rows.emplace_back(std::string(run.tables[t].description != nullptr ? run.tables[t].description->word : "?"),
                        run.check.counts[t]);
    }
  }
  XalTranslationCounts total;
  for (const auto& row : rows) addRow(&total, row.second);
  printStats(rows, total, options.json);
  // A missing translation is reported through the exit status even though the counting itself
  // succeeded, so a script can test for completeness without reading the output.
  return missingOf(total) == 0 ? XAL_EXIT_OK : XAL_EXIT_FAILED;
}

int runConvert(const TranslateOptions& options) {
  int status = XAL_EXIT_OK;
  // The parser already demands the option; this also turns away an empty name.
  if (options.output.empty()) return usage("convert needs -o FILE (.po, .xlsx, .ods or .csv)");
  XalPoCatalog catalog;
  if (!readCatalog(options.translation, &catalog, &status)) return status;
  bool changed = false;
  std::string error;
  // The output's name alone picks the format, whatever the input was. A sheet is written without
  // comparison and always reported as changed, while PO text is first compared with what the file
  // holds.
  if (xal::translation_file::isSheet(options.output)) {
    if (!xal::translation_file::write(options.output, catalog, &error)) {
      std::fprintf(stderr, "%s: %s: error: cannot write it: %s\n", kCommand, options.output.c_str(), error.c_str());
      return XAL_EXIT_FAILED;
    }
    changed = true;
  } else if (!writeIfChanged(options.output, xal::po_writer::write(catalog), &changed)) {
    return XAL_EXIT_FAILED;
  }
  std::fprintf(stderr, "%s: %s: %zu messages%s\n", kCommand, options.output.c_str(), catalog.messages.size(),
               changed ? "" : ", unchanged");
  return XAL_EXIT_OK;
}

}  // namespace

void addCommand(CLI::App* app, int* status) {
  // The options bind references to these fields and the callbacks hold copies of the pointer, so
  // the object outlives this function and lasts until the parse has run a step.
  auto options = std::make_shared<TranslateOptions>();
  CLI::App* translate = app->add_subcommand(
      "translate",
      "Translate the game's texts: extract a template (PO), bring a language's PO file up to date with it, count "
      "what is missing, and convert a PO file to and from the translators' workbook. Build a language with "
      "xaledit build --translation LANG.po.");
  // Exactly one step must be named: none is an error, and two in one command would share the same
  // option fields.
  translate->require_subcommand(1, 1);

  CLI::App* extract = translate->add_subcommand(
      "extract",
      "Write the template of every text of the tables (names, descriptions, details, data): one message a "
      "text, its key as msgctxt, in the tables' order. An unchanged template is left as it is.");
  extract->add_option("TABLE", options->inputs, "Folders and tables (default: the current folder)");
  extract->add_option("-o,--output", options->output, "The template to write (default: standard output)");
  xal::command_line::addKindOption(extract, &options->kind, "The kind of the tables named as files");
  extract->callback([options, status] { *status = runExtract(*options); });

  CLI::App* update = translate->add_subcommand(
      "update",
      "Bring LANG.po up to date with the template, by key: a changed source text makes its message fuzzy "
      "(the previous text kept as #|), a new text is added untranslated, a text that is gone becomes obsolete "
      "(#~). A missing LANG.po is made from the template.");
  update->add_option("LANG", options->translation, "The language's file (.po, or a workbook or CSV)")->required();
  update->add_option("TEMPLATE", options->templateFile, "The template (game.pot)")->required();
  update->callback([options, status] { *status = runUpdate(*options); });

  CLI::App* stats = translate->add_subcommand(
      "stats",
      "Count, per table, the texts translated, fuzzy, stale (the source text changed since), untranslated and "
      "unknown (no table has the key). With the tables, every count is against them. Exit status 1 when a text "
      "is not translated.");
  stats->add_option("LANG", options->translation, "The language's file (.po, or a workbook or CSV)")->required();
  // Not required: runStats takes an empty list as the request to count by the catalog alone.
  stats->add_option("TABLE", options->inputs, "Folders and tables to count against");
  stats->add_flag("--json", options->json, "One JSON object instead of the table");
  xal::command_line::addKindOption(stats, &options->kind, "The kind of the tables named as files");
  stats->callback([options, status] { *status = runStats(*options); });

  CLI::App* convert = translate->add_subcommand(
      "convert",
      "Convert a translation between a PO file and the translators' workbook (.xlsx, .ods) or CSV: one row a "
      "text (key, source, comments, references, translation, fuzzy, and the rest of the message), without loss "
      "either way.");
  convert->add_option("FROM", options->translation, "The translation to read")->required();
  convert->add_option("-o,--output", options->output, "The file to write: .po, .xlsx, .ods or .csv")->required();
  convert->callback([options, status] { *status = runConvert(*options); });
}

}  // namespace xal::translate
