// Checking tables: the compiler's own verdict, the walk's positions and
// traps, duplicates within each table and references across them.
#include "tools/xaledit/check/check_tables.h"

#include <algorithm>
#include <thread>

#include "core/identifier.h"
#include "core/messages.h"
#include "tools/xaledit/check/field_checks.h"
#include "tools/xaledit/check/identifier_sort.h"
#include "tools/xaledit/check/stop_cause.h"
#include "tools/xaledit/check/table_bytes.h"
#include "tools/xaledit/check/table_hearing.h"
#include "tools/xaledit/common/compiler_run.h"
#include "tools/xaledit/common/exit_status.h"
#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/findings/mend.h"
#include "tools/xaledit/findings/report_print.h"
#include "tools/xaledit/platform/processor_count.h"

namespace xal::check {

namespace {

struct XalTableCheck {
  const XalCheckTable* table = nullptr;
  XalTableBytes source;
  XalHeardTable heard;
  XalDiagnostics diagnostics;  // the findings, once the references are judged
  XalCheckReport report;
  unsigned unshown = 0;  // warnings and notes past the most that are printed
};

XalDiagnostic errorAt(XalWarning name, uint64_t offset, std::string message, std::string hint) {
  XalDiagnostic d;
  d.level = XAL_LEVEL_ERROR;
  d.name = name;
  d.offset = offset;
  d.message = std::move(message);
  d.hint = std::move(hint);
  return d;
}

// A byte order mark of UTF-16, or the NUL bytes between ASCII letters that UTF-16 text shows.
bool looksLikeUtf16(std::string_view start) {
  if (start.size() < 2) return false;
  const auto b0 = static_cast<unsigned char>(start[0]);
  const auto b1 = static_cast<unsigned char>(start[1]);
  if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return true;
  return start.size() == 4 && ((b0 != 0 && b1 == 0 && start[2] != 0 && start[3] == 0) ||
                               (b0 == 0 && b1 != 0 && start[2] == 0 && start[3] != 0));
}

// Sorts the identifiers, each kept once, and returns those that came more than
// once; `repeats` counts the entries whose identifier came before.
std::vector<uint32_t> sortAndFindRepeated(std::vector<uint32_t>* identifiers, size_t* repeats) {
  // Most tables number their entries in order: no sort is needed then.
  if (!std::is_sorted(identifiers->begin(), identifiers->end())) sortIdentifiers(identifiers);
  std::vector<uint32_t> twice;
  for (size_t i = 1; i < identifiers->size(); ++i) {
    if ((*identifiers)[i] == (*identifiers)[i - 1] && (twice.empty() || twice.back() != (*identifiers)[i])) {
      twice.push_back((*identifiers)[i]);
    }
  }
  const size_t entries = identifiers->size();
  identifiers->erase(std::unique(identifiers->begin(), identifiers->end()), identifiers->end());
  *repeats = entries - identifiers->size();
  identifiers->shrink_to_fit();
  return twice;
}

// The compiler's verdict beside the walk's stop: an error exactly when the compiler fails.
void reconcile(XalHeardTable* check, const XalCompilerVerdict& verdict, const XalWalkStop& stop, uint64_t size) {
  if (!verdict.failed) {
    check->report.readerAgreed = !stop.failed;
    return;
  }
  check->report.readerAgreed = stop.failed;
  check->readToEnd = false;
  check->stopOffset = stop.failed ? stop.offset : size;
  // Only a 0x1A byte ends the input before the end of the file.
  const std::string hint = stop.failed && stop.ended && stop.offset < size ? xal::stop_cause::ctrlZHint() : stop.hint;
  XalDiagnostic error = errorAt(XAL_E_COMPILE, check->stopOffset, verdict.message, hint);
  if (stop.failed && stop.fieldOffset != stop.offset) {
    error.relatedOffset = stop.fieldOffset;
    error.relatedMessage = "the field being read starts here";
  }
  check->diagnostics.push_back(std::move(error));
}

// A table whose bytes cannot be had: the reason, and what to do about it.
void reportUnreadable(XalHeardTable* check, XalFileResult result, const std::string& why) {
  std::string message = "the file cannot be read (" + why + ")";
  // A pipe or device is not read: a table is a file that can be read to its end and shown again.
  const bool refused = result == XAL_FILE_NOT_REGULAR;
  if (!refused) {
    std::string_view compilerLine = xal::messages::kOpenFailed;
    compilerLine.remove_suffix(1);  // its line feed
    message += ": " + std::string(compilerLine);
  }
  check->diagnostics.push_back(errorAt(
      XAL_E_UNREADABLE, 0, message, refused ? "save the table to a file first" : "check the file's name and folder"));
  check->report.unreadable = true;
  check->readToEnd = false;
}

// Hears one table, its bytes loaded into `source` (kept for printing).
void hearLoaded(const XalCheckTable& table, XalTableBytes* source, const bool* enabled, uint32_t referencedKinds,
                const XalCheckOptions& options, unsigned threads, XalHeardTable* check) {
  check->path = table.path;
  check->kind = table.kind;
  check->referencedKinds = referencedKinds;
  if (table.kind == XAL_TABLE_UNKNOWN) {
    check->diagnostics.push_back(errorAt(XAL_E_UNREADABLE, 0, "the kind of this table is not known", {}));
    check->report.unreadable = true;
    check->readToEnd = false;
    return;
  }
  std::string why;
  const XalFileResult loaded = xal::table_bytes::load(table, source, &why);
  if (loaded != XAL_FILE_OK) {
    reportUnreadable(check, loaded, why);
    return;
  }
  check->readable = source->readable;
  const std::string_view bytes = source->bytes;
  const std::string_view start = bytes.substr(0, 4);
  XalWalkSetup setup;
  setup.kind = table.kind;
  setup.enabled = enabled;
  setup.referencedKinds = referencedKinds;
  const bool findsDuplicates = enabled == nullptr || enabled[XAL_W_DUPLICATE_IDENTIFIER];
  setup.keepsIdentifiers = findsDuplicates || referencedKinds != 0;
  setup.indexes = options.indexes;
  setup.indexTexts = options.indexTexts;
  setup.mapping = source->mapping.data != nullptr ? &source->mapping : nullptr;
  setup.threads = threads;
  // One parse, the compiler's own, gives the verdict and, heard, every position and trap.
  XalWalkResult walk = hearTable(table.path.c_str(), bytes, setup);
  const XalCompilerVerdict verdict{walk.failed, walk.failureLine};
  if (verdict.failed && looksLikeUtf16(start)) {
    check->diagnostics.push_back(
        errorAt(XAL_E_UTF16, 0, "the file is saved as UTF-16, which the compiler cannot read: " + verdict.message,
                "save it as UTF-8 (in Notepad: Save As, Encoding UTF-8)"));
    check->readToEnd = false;
    return;
  }
  check->diagnostics = std::move(walk.diagnostics);
  check->entries = std::move(walk.index);
  check->report.warnings += walk.unshownWarnings;
  check->report.notes += walk.unshownNotes;
  check->unshown += walk.unshownWarnings + walk.unshownNotes;
  reconcile(check, verdict, walk.stop, bytes.size());
  check->defined = std::move(walk.identifiers);
  size_t repeats = 0;
  const std::vector<uint32_t> twice = sortAndFindRepeated(&check->defined, &repeats);
  if (!twice.empty() && findsDuplicates) {
    // A second parse of the same bytes, only when there are duplicates, finds where the printed ones stand.
    setup.duplicates = &twice;
    setup.indexes = false;
    XalWalkResult again = hearTable(table.path.c_str(), bytes, setup);
    const auto unplaced = static_cast<unsigned>(repeats - again.diagnostics.size());
    for (XalDiagnostic& d : again.diagnostics) check->diagnostics.push_back(std::move(d));
    check->report.warnings += unplaced;
    check->unshown += unplaced;
  }
  check->references = std::move(walk.references);
}

// The warnings that are on: all but those turned off by name.
void enabledBy(const XalCheckOptions& options, bool* enabled) {
  std::fill(enabled, enabled + XAL_W_COUNT, true);
  for (const std::string& name : options.disabled) {
    const XalWarning warning = xal::diagnostic::warningNamed(name);
    if (warning != XAL_W_COUNT) enabled[warning] = false;
  }
}

constexpr size_t kNone = SIZE_MAX;

// The table that defines the entries of a reference's kind; null when none
// was checked. `failed` receives the first such table that was not read to its end.
const XalHeardTable* definerOf(const std::vector<const XalHeardTable*>& group, const XalReference& reference,
                               bool* defined, size_t* failed) {
  const uint32_t kind = reference.identifier & KIND_MASK;
  const XalHeardTable* definer = nullptr;
  for (size_t i = 0; i < group.size(); ++i) {
    const XalHeardTable& other = *group[i];
    if (xal::table_kind::recordKind(other.kind) != kind || other.report.unreadable) continue;
    definer = &other;
    *defined = *defined || std::binary_search(other.defined.begin(), other.defined.end(), reference.identifier);
    if (!other.readToEnd && *failed == kNone) *failed = i;
  }
  return definer;
}

XalDiagnostic uncheckedNote(const XalHeardTable& heard, uint64_t n) {
  XalDiagnostic d;
  d.level = XAL_LEVEL_NOTE;
  d.name = XAL_W_UNCHECKED_REFERENCES;
  d.offset = heard.stopOffset;
  d.message = std::to_string(n) + (n == 1 ? " reference" : " references") + " from the other tables " +
              (n == 1 ? "is" : "are") +
              " not checked against this table: the compiler stops here, so the entries after this point are unknown";
  d.hint = "correct the error above and check again";
  return d;
}

void count(XalTableFindings* findings) {
  for (const XalDiagnostic& d : findings->diagnostics) {
    if (d.level == XAL_LEVEL_ERROR) ++findings->report.errors;
    if (d.level == XAL_LEVEL_WARNING) ++findings->report.warnings;
    if (d.level == XAL_LEVEL_NOTE) ++findings->report.notes;
  }
}

// The findings of a table from its own diagnostics (taken), in the order they are printed.
XalTableFindings findingsFrom(XalDiagnostics own, const XalHeardTable& heard, const XalJudgedReferences& judged,
                              uint64_t unjudged, std::string_view bytes, const bool* enabled) {
  XalTableFindings findings;
  findings.diagnostics = std::move(own);
  findings.diagnostics.insert(findings.diagnostics.end(), judged.diagnostics.begin(), judged.diagnostics.end());
  if (unjudged > 0 && enabled[XAL_W_UNCHECKED_REFERENCES])
    findings.diagnostics.push_back(uncheckedNote(heard, unjudged));
  std::stable_sort(
      findings.diagnostics.begin(), findings.diagnostics.end(),
      [](const XalDiagnostic& a, const XalDiagnostic& b) { return a.offset + a.advance < b.offset + b.advance; });
  findings.report = heard.report;
  findings.unshown = heard.unshown;
  count(&findings);
  // The fixes are worked out once the diagnostics stand, on the bytes of the table.
  if (!findings.diagnostics.empty() && !findings.report.unreadable && heard.readable) {
    xal::mend::attach(&findings.diagnostics, bytes);
  }
  return findings;
}

// Every table checked, its bytes kept in `checks` for printing.
void findKeeping(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options,
                 std::vector<XalTableCheck>* checks) {
  bool enabled[XAL_W_COUNT];
  enabledBy(options, enabled);
  std::vector<XalTableKind> kinds;
  for (const XalCheckTable& table : tables) kinds.push_back(table.kind);
  const uint32_t referencedKinds = referencedKindsOf(kinds);
  checks->resize(tables.size());
  std::vector<const XalHeardTable*> group;
  // Each table is heard on its own first, so the tables are heard side by side:
  // the first on this thread, each other on a thread of its own; a large one
  // splits its hearing over its share of the processors.
  const auto tableCount = static_cast<unsigned>(tables.size());
  const unsigned processors = xal::processor_count::ofThisProcess();
  const unsigned threads = tableCount > 0 && processors > tableCount ? processors / tableCount : 1;
  std::vector<std::thread> hearing;
  for (size_t i = 0; i < tables.size(); ++i) {
    XalTableCheck& check = (*checks)[i];
    check.table = &tables[i];
    group.push_back(&check.heard);
    if (i == 0) continue;
    hearing.emplace_back(hearLoaded, std::cref(tables[i]), &check.source, enabled, referencedKinds, std::cref(options),
                         threads, &check.heard);
  }
  if (!tables.empty()) {
    hearLoaded(tables[0], &(*checks)[0].source, enabled, referencedKinds, options, threads, &(*checks)[0].heard);
  }
  for (std::thread& thread : hearing) thread.join();
  std::vector<XalJudgedReferences> judged;
  std::vector<uint64_t> unjudged(tables.size(), 0);
  for (size_t i = 0; i < tables.size(); ++i) {
    judged.push_back(judgeReferences(group, i, options));
    for (size_t t = 0; t < tables.size(); ++t) unjudged[t] += judged.back().unjudged[t];
  }
  for (size_t i = 0; i < tables.size(); ++i) {
    XalTableCheck& check = (*checks)[i];
    XalTableFindings findings = findingsFrom(std::move(check.heard.diagnostics), check.heard, judged[i], unjudged[i],
                                             check.source.bytes, enabled);
    check.diagnostics = std::move(findings.diagnostics);
    check.report = findings.report;
    check.unshown = findings.unshown;
  }
}

XalTableFindings findingsOf(XalTableCheck* check) {
  XalTableFindings findings;
  findings.diagnostics = std::move(check->diagnostics);
  findings.report = check->report;
  findings.unshown = check->unshown;
  findings.entries = std::move(check->heard.entries);
  return findings;
}

}  // namespace

uint32_t referencedKindsOf(const std::vector<XalTableKind>& kinds) {
  uint32_t referencedKinds = 0;
  if (kinds.size() > 1) {
    for (XalTableKind kind : kinds) referencedKinds |= xal::table_kind::recordKind(kind);
  }
  return referencedKinds;
}

XalHeardTable hearAlone(const XalCheckTable& table, const XalCheckOptions& options, uint32_t referencedKinds,
                        unsigned threads) {
  bool enabled[XAL_W_COUNT];
  enabledBy(options, enabled);
  XalTableBytes source;
  XalHeardTable heard;
  hearLoaded(table, &source, enabled, referencedKinds, options, threads, &heard);
  xal::table_bytes::release(&source);
  return heard;
}

// A table that the compiler did not read to its end defines an unknown
// number of entries: references into it are counted, not judged.
XalJudgedReferences judgeReferences(const std::vector<const XalHeardTable*>& group, size_t which,
                                    const XalCheckOptions& options) {
  bool enabled[XAL_W_COUNT];
  enabledBy(options, enabled);
  XalJudgedReferences judged;
  judged.unjudged.assign(group.size(), 0);
  if (!enabled[XAL_W_UNKNOWN_REFERENCE]) return judged;
  for (const XalReference& reference : group[which]->references) {
    bool defined = false;
    size_t failed = kNone;
    const XalHeardTable* definer = definerOf(group, reference, &defined, &failed);
    if (definer == nullptr || defined) continue;
    if (failed != kNone) {
      ++judged.unjudged[failed];
      continue;
    }
    XalDiagnostic d;
    d.level = XAL_LEVEL_WARNING;
    d.name = XAL_W_UNKNOWN_REFERENCE;
    d.offset = reference.offset;
    d.message = xal::identifier_name::describe(reference.identifier) + " is referred to here, but " + definer->path +
                " defines no such entry";
    d.hint = "add the entry to " + definer->path + ", or correct the reference";
    judged.diagnostics.push_back(std::move(d));
  }
  return judged;
}

XalTableFindings findingsOf(const XalHeardTable& heard, const XalJudgedReferences& judged, uint64_t unjudged,
                            std::string_view bytes, const XalCheckOptions& options) {
  bool enabled[XAL_W_COUNT];
  enabledBy(options, enabled);
  return findingsFrom(heard.diagnostics, heard, judged, unjudged, bytes, enabled);
}

std::vector<XalTableFindings> findInTables(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options) {
  std::vector<XalTableCheck> checks;
  findKeeping(tables, options, &checks);
  std::vector<XalTableFindings> found;
  for (XalTableCheck& check : checks) {
    xal::table_bytes::release(&check.source);
    found.push_back(findingsOf(&check));
  }
  return found;
}

std::vector<XalCheckReport> checkTables(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options,
                                        FILE* out) {
  std::vector<XalTableCheck> checks;
  findKeeping(tables, options, &checks);
  std::vector<XalCheckReport> reports;
  for (XalTableCheck& check : checks) {
    reports.push_back(check.report);
    if (out != nullptr) {
      if (check.table->spots) {
        xal::report_print::printAtSpots(out, check.table->spots, check.diagnostics, options.json);
      } else {
        xal::report_print::printDiagnostics(out, check.table->path, xal::table_bytes::forPositions(check.source),
                                            check.diagnostics, printOptions(options));
      }
      if (check.unshown > 0) xal::report_print::printUnshown(out, check.table->path, check.unshown, options.json);
    }
    xal::table_bytes::release(&check.source);
  }
  if (out != nullptr) std::fflush(out);
  return reports;
}

XalPrintOptions printOptions(const XalCheckOptions& options) {
  return XalPrintOptions{options.json, options.color, options.fixits, options.showFixes};
}

int exitStatus(const std::vector<XalCheckReport>& reports, bool werror) {
  int status = XAL_EXIT_OK;
  for (const XalCheckReport& report : reports) {
    if (report.unreadable) return XAL_EXIT_USAGE;
    if (report.errors > 0 || (werror && report.warnings > 0)) status = XAL_EXIT_FAILED;
  }
  return status;
}

}  // namespace xal::check
