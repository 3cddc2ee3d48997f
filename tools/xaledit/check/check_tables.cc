// Checking tables: the compiler's own verdict, the walk's positions and
// traps, duplicates within each table and references across them.
#include "tools/xaledit/check/check_tables.h"

#include <algorithm>

#include "core/identifier.h"
#include "core/messages.h"
#include "tools/xaledit/check/compiler_run.h"
#include "tools/xaledit/check/field_checks.h"
#include "tools/xaledit/check/identifier_sort.h"
#include "tools/xaledit/check/report_print.h"
#include "tools/xaledit/check/stop_cause.h"
#include "tools/xaledit/check/table_bytes.h"
#include "tools/xaledit/check/table_hearing.h"
#include "tools/xaledit/common/exit_status.h"
#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/fix/mend.h"
#include "tools/xaledit/sheet/mapping/sheet_inputs.h"

namespace xal::check {

namespace {

struct XalTableCheck {
  const XalCheckTable* table = nullptr;
  XalTableBytes source;
  XalDiagnostics diagnostics;
  std::vector<uint32_t> defined;  // sorted, each once
  std::vector<XalReference> references;
  XalCheckReport report;
  unsigned unshown = 0;  // warnings and notes past the most that are printed
  XalEntryIndex entries;
  bool readToEnd = true;             // false: the compiler stopped, so later entries are unknown
  uint64_t stopOffset = 0;           // where it stopped
  uint64_t uncheckedReferences = 0;  // references of other tables into this one, not judged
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
void reconcile(XalTableCheck* check, const XalCompilerVerdict& verdict, const XalWalkStop& stop, uint64_t size) {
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
void reportUnreadable(XalTableCheck* check, XalFileResult result, const std::string& why) {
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

void checkOne(XalTableCheck* check, const bool* enabled, uint32_t referencedKinds, bool indexes) {
  const XalCheckTable& table = *check->table;
  if (table.kind == XAL_TABLE_UNKNOWN) {
    check->diagnostics.push_back(errorAt(XAL_E_UNREADABLE, 0, "the kind of this table is not known", {}));
    check->report.unreadable = true;
    check->readToEnd = false;
    return;
  }
  std::string why;
  const XalFileResult loaded = xal::table_bytes::load(table, &check->source, &why);
  if (loaded != XAL_FILE_OK) {
    reportUnreadable(check, loaded, why);
    return;
  }
  const std::string_view bytes = check->source.bytes;
  const std::string_view start = bytes.substr(0, 4);
  XalWalkSetup setup;
  setup.kind = table.kind;
  setup.enabled = enabled;
  setup.referencedKinds = referencedKinds;
  const bool findsDuplicates = enabled == nullptr || enabled[XAL_W_DUPLICATE_IDENTIFIER];
  setup.keepsIdentifiers = findsDuplicates || referencedKinds != 0;
  setup.indexes = indexes;
  setup.mapping = check->source.mapping.data != nullptr ? &check->source.mapping : nullptr;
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

// The table that defines the entries of a reference's kind; null when none
// was checked. `failed` receives the first such table that was not read to its end.
const XalTableCheck* definerOf(std::vector<XalTableCheck>* checks, const XalReference& reference, bool* defined,
                               XalTableCheck** failed) {
  const uint32_t kind = reference.identifier & KIND_MASK;
  const XalTableCheck* definer = nullptr;
  for (XalTableCheck& other : *checks) {
    if (xal::table_kind::recordKind(other.table->kind) != kind || other.report.unreadable) continue;
    definer = &other;
    *defined = *defined || std::binary_search(other.defined.begin(), other.defined.end(), reference.identifier);
    if (!other.readToEnd && *failed == nullptr) *failed = &other;
  }
  return definer;
}

// A reference of one table that the checked table of its kind does not
// define. A table that the compiler did not read to its end defines an
// unknown number of entries: references into it are counted, not judged.
void checkReferences(std::vector<XalTableCheck>* checks, const bool* enabled) {
  if (enabled != nullptr && !enabled[XAL_W_UNKNOWN_REFERENCE]) return;
  for (XalTableCheck& check : *checks) {
    for (const XalReference& reference : check.references) {
      bool defined = false;
      XalTableCheck* failed = nullptr;
      const XalTableCheck* definer = definerOf(checks, reference, &defined, &failed);
      if (definer == nullptr || defined) continue;
      if (failed != nullptr) {
        ++failed->uncheckedReferences;
        continue;
      }
      XalDiagnostic d;
      d.level = XAL_LEVEL_WARNING;
      d.name = XAL_W_UNKNOWN_REFERENCE;
      d.offset = reference.offset;
      d.message = xal::identifier_name::describe(reference.identifier) + " is referred to here, but " +
                  definer->table->path + " defines no such entry";
      d.hint = "add the entry to " + definer->table->path + ", or correct the reference";
      check.diagnostics.push_back(std::move(d));
    }
  }
  if (enabled != nullptr && !enabled[XAL_W_UNCHECKED_REFERENCES]) return;
  for (XalTableCheck& check : *checks) {
    if (check.uncheckedReferences == 0) continue;
    XalDiagnostic d;
    d.level = XAL_LEVEL_NOTE;
    d.name = XAL_W_UNCHECKED_REFERENCES;
    d.offset = check.stopOffset;
    const uint64_t n = check.uncheckedReferences;
    d.message = std::to_string(n) + (n == 1 ? " reference" : " references") + " from the other tables " +
                (n == 1 ? "is" : "are") +
                " not checked against this table: the compiler stops here, so the entries after this point are unknown";
    d.hint = "correct the error above and check again";
    check.diagnostics.push_back(std::move(d));
  }
}

void count(XalTableCheck* check) {
  for (const XalDiagnostic& d : check->diagnostics) {
    if (d.level == XAL_LEVEL_ERROR) ++check->report.errors;
    if (d.level == XAL_LEVEL_WARNING) ++check->report.warnings;
    if (d.level == XAL_LEVEL_NOTE) ++check->report.notes;
  }
}

// The fixes are worked out once the diagnostics stand, on the bytes of the table.
void attachFixes(XalTableCheck* check) {
  if (check->diagnostics.empty() || check->report.unreadable || !check->source.readable) return;
  xal::mend::attach(&check->diagnostics, check->source.bytes);
}

// Every table checked, its bytes kept in `checks` for printing.
void findKeeping(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options,
                 std::vector<XalTableCheck>* checks) {
  bool enabled[XAL_W_COUNT];
  std::fill(std::begin(enabled), std::end(enabled), true);
  for (const std::string& name : options.disabled) {
    const XalWarning warning = warningNamed(name);
    if (warning != XAL_W_COUNT) enabled[warning] = false;
  }
  uint32_t referencedKinds = 0;
  if (tables.size() > 1) {
    for (const XalCheckTable& table : tables) referencedKinds |= xal::table_kind::recordKind(table.kind);
  }
  checks->resize(tables.size());
  for (size_t i = 0; i < tables.size(); ++i) {
    (*checks)[i].table = &tables[i];
    checkOne(&(*checks)[i], enabled, referencedKinds, options.indexes);
  }
  checkReferences(checks, enabled);
  for (XalTableCheck& check : *checks) {
    std::stable_sort(
        check.diagnostics.begin(), check.diagnostics.end(),
        [](const XalDiagnostic& a, const XalDiagnostic& b) { return a.offset + a.advance < b.offset + b.advance; });
    count(&check);
    attachFixes(&check);
  }
}

XalTableFindings findingsOf(XalTableCheck* check) {
  XalTableFindings findings;
  findings.diagnostics = std::move(check->diagnostics);
  findings.report = check->report;
  findings.unshown = check->unshown;
  findings.entries = std::move(check->entries);
  return findings;
}

}  // namespace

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
      if (check.table->cells != nullptr) {
        xal::sheet::printAtCells(out, *check.table->cells, check.diagnostics, options.json);
      } else {
        printDiagnostics(out, check.table->path, xal::table_bytes::forPositions(check.source), check.diagnostics,
                         options);
      }
      if (check.unshown > 0) printUnshown(out, check.table->path, check.unshown, options.json);
    }
    xal::table_bytes::release(&check.source);
  }
  if (out != nullptr) std::fflush(out);
  return reports;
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
