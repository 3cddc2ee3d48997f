// Reading, checking and substituting a translation for the subcommands that
// compile or check tables in a language.
#include "tools/xaledit/translate/translated_tables.h"

#include <thread>

#include "tools/xaledit/translate/translation_file.h"

namespace xal::translated_tables {

namespace {

// Two texts that one key names: neither can be told its translation.
void addDuplicates(XalTranslationRun* run) {
  // The index lists every later text that repeats a key, so a key held by three texts gives two
  // findings, both with their note at the first text.
  for (const XalDuplicateKey& duplicate : run->index.duplicates) {
    const XalTextTable& table = run->tables[duplicate.table];
    const XalTableText& text = table.texts[duplicate.text];
    XalTranslationFinding finding;
    finding.level = XAL_TRANSLATION_ERROR;
    finding.name = "duplicate-key";
    finding.where = xal::table_texts::spotOf(table, text);
    finding.message = "a second text with the key \"" + text.key + "\": its translation cannot be told apart";
    finding.noteWhere = xal::table_texts::spotOf(run->tables[duplicate.firstTable],
                                                 run->tables[duplicate.firstTable].texts[duplicate.firstText]);
    finding.note = "the first text with that key";
    // The finding belongs to the later text's table. With the first text in table 0 and the second
    // in table 2, it makes stops return true for table 2 and not for table 0.
    finding.table = duplicate.table;
    run->check.findings.push_back(std::move(finding));
    ++run->check.errors;
  }
}

// The texts of `sources` heard, and their index.
void collect(const std::vector<XalTextSource>& sources, XalTranslationRun* run) {
  run->tables.clear();
  for (const XalTextSource& source : sources) run->tables.push_back(xal::table_texts::collect(source));
  // The index is built after the last table is in place, because its keys are views into the texts
  // of run->tables. Those texts must stay unchanged for as long as the index is used.
  run->index = xal::table_texts::indexOf(run->tables);
}

// The catalog read, held against the texts collected.
void hold(XalTranslationRun* run) {
  // This assignment replaces the whole check, so the duplicates can only be added after it.
  run->check = xal::translation_check::check(run->catalog, run->tables, run->index);
  addDuplicates(run);
}

void holdAgainst(const std::vector<XalTextSource>& sources, XalTranslationRun* run) {
  collect(sources, run);
  hold(run);
}

}  // namespace

bool holdText(std::string_view text, const std::string& name, const std::vector<XalTextSource>& sources,
              XalTranslationRun* run, XalPoError* error) {
  // A text that the reader refuses returns before any table is heard, which leaves the run's
  // tables and index as they were.
  if (xal::po_reader::read(text, name, &run->catalog, error) != XAL_PO_OK) return false;
  holdAgainst(sources, run);
  return true;
}

void printReadError(FILE* out, const std::string& name, const XalPoError& error) {
  if (error.spot.line == 0) {
    std::fprintf(out, "%s: error: %s\n", name.c_str(), error.message.c_str());
  } else {
    std::fprintf(out, "%s:%llu:%llu: error: %s\n", name.c_str(), static_cast<unsigned long long>(error.spot.line),
                 static_cast<unsigned long long>(error.spot.column), error.message.c_str());
  }
}

bool load(const std::string& path, const std::vector<XalTextSource>& sources, const std::vector<std::string>& disabled,
          XalTranslationRun* run) {
  run->path = path;
  // The tables' texts are heard while the translation is read; its comments are not needed here.
  std::thread collecting(collect, std::cref(sources), run);
  XalPoReading reading;
  reading.keepsComments = false;
  const XalPoResult read = xal::translation_file::read(path, &run->catalog, &run->readError, reading);
  // The join comes before the result is looked at: the thread still writes to the run, and a
  // std::thread destroyed while joinable ends the program.
  collecting.join();
  if (read != XAL_PO_OK) {
    // A malformed or too large file also returns false, but leaves unreadable false.
    run->unreadable = read == XAL_PO_UNREADABLE;
    return false;
  }
  run->read = true;
  hold(run);
  xal::translation_check::dropDisabled(&run->check, disabled);
  return true;
}

void report(const XalTranslationRun& run, bool json, FILE* out) {
  if (!run.read) {
    printReadError(out, run.path, run.readError);
  } else if (json) {
    xal::translation_check::printJson(out, run.check.findings);
  } else {
    xal::translation_check::print(out, run.check.findings);
  }
}

bool prepare(const std::string& path, const std::vector<XalTextSource>& sources, bool json,
             const std::vector<std::string>& disabled, FILE* out, XalTranslationRun* run) {
  const bool read = load(path, sources, disabled, run);
  // The report runs after a failed load too, since it is what prints the reader's error.
  if (out != nullptr) report(*run, json, out);
  return read;
}

bool stops(const XalTranslationRun& run, size_t table, bool werror) {
  for (const XalTranslationFinding& finding : run.check.findings) {
    const bool grave = finding.level == XAL_TRANSLATION_ERROR || (werror && finding.level == XAL_TRANSLATION_WARNING);
    // SIZE_MAX marks a finding of no single table, such as an unknown key. It counts against every
    // table, though as a warning only under werror.
    if (grave && (finding.table == table || finding.table == SIZE_MAX)) return true;
  }
  return false;
}

std::string bytesOf(const XalTranslationRun& run, size_t table) {
  // The check's used lists follow the order of run.tables, so one index serves both.
  return xal::translation_check::translatedBytes(run.tables[table], run.check.used[table]);
}

}  // namespace xal::translated_tables
