// The rounds of a fix. Each round's bytes are checked in memory; the last
// round that is no worse replaces the table as write_over writes files, and
// only while the table is still the one that was read.
#include "tools/xaledit/fix/fix_table.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/source_lines.h"
#include "tools/xaledit/common/unified_diff.h"
#include "tools/xaledit/decode/decode.h"
#include "tools/xaledit/findings/fix_print.h"
#include "tools/xaledit/findings/report_print.h"
#include "tools/xaledit/fix/edit_apply.h"
#include "tools/xaledit/platform/write_over.h"

namespace xal::fix {

namespace {

using NameCounts = std::array<unsigned, XAL_E_UNREADABLE + 1>;

// One round that was kept.
struct XalRound {
  std::string before;          // the bytes the round started from
  XalDiagnostics diagnostics;  // the findings in `before`, which the round's fixes mend
  XalMendedTable mended;
};

// A warning's name as -W takes it; an error of the compiler is just that.
std::string shownName(XalWarning name) {
  return name >= XAL_W_COUNT ? std::string("error") : "-W" + std::string(xal::diagnostic::info(name).name);
}

void fail(FILE* err, const std::string& path, const std::string& why) {
  std::fprintf(err, "xaledit fix: %s: error: %s\n", path.c_str(), why.c_str());
}

// Why the table looked at in `target` is none that fix may rewrite, or empty.
std::string refusal(const XalWriteTarget& target, XalTableKind kind) {
  const std::string& bytes = target.bytes;
  if (bytes.find('\0') == std::string::npos) return {};
  // The table's own kind first: the layouts of some kinds can read each other's records.
  std::vector<XalTableKind> kinds{kind};
  for (const XalTableKind other : xal::registry::kinds()) {
    if (other != kind) kinds.push_back(other);
  }
  for (const XalTableKind tried : kinds) {
    XalDecodeFault fault;
    uint64_t records = 0;
    if (xal::decode::isRecordFile(bytes, tried, &fault, &records)) {
      return "it is a " + std::string(xal::table_kind::word(tried)) + " record file, not a source table";
    }
  }
  return {};
}

XalTableFindings findIn(const std::string& path, XalTableKind kind, const std::string& bytes,
                        const XalCheckOptions& options) {
  std::vector<XalTableFindings> found = xal::check::findInTables({XalCheckTable{path, kind, bytes}}, options);
  return found.empty() ? XalTableFindings{} : std::move(found.front());
}

NameCounts countByName(const XalDiagnostics& diagnostics) {
  NameCounts counts{};
  for (const XalDiagnostic& d : diagnostics) ++counts[d.name];
  return counts;
}

// Whether the checker finds the mended diagnostic again where its field now stands.
bool stillThere(const XalDiagnostic& mendedOne, const XalMendedTable& mended, const XalTableFindings& after) {
  const uint64_t now = xal::edit_apply::offsetAfter(mended, mendedOne.offset);
  for (const XalDiagnostic& d : after.diagnostics) {
    if (d.name == mendedOne.name && d.offset == now) return true;
  }
  return false;
}

// Warnings that tell a line's fields are out of step: a fix must never add one.
constexpr XalWarning kOutOfStep[] = {XAL_W_MISSING_FIELDS, XAL_W_FIELD_ACROSS_LINES, XAL_W_EXTRA_FIELDS,
                                     XAL_W_TALK_SEQUENCE_NUMBER};

// Why the round's result is worse than what it started from, or empty: no
// new error, every mended diagnostic gone, and no line thrown out of step.
std::string worseBecause(const XalTableFindings& before, const XalMendedTable& mended, const XalTableFindings& after) {
  if (after.report.unreadable) return "the fixed table could not be read back";
  const NameCounts was = countByName(before.diagnostics);
  const NameCounts now = countByName(after.diagnostics);
  // Past the most that are kept, the diagnostics not kept before come into view now.
  const unsigned unseen = before.unshown;
  unsigned fixedErrors = 0;
  for (const XalDiagnostic* d : mended.mended) {
    if (d->level == XAL_LEVEL_ERROR) ++fixedErrors;
  }
  if (after.report.errors + fixedErrors > before.report.errors) {
    for (const XalDiagnostic& d : after.diagnostics) {
      if (d.level == XAL_LEVEL_ERROR) return "the fixed table would not compile: " + d.message;
    }
    return "the fixed table would have an error";
  }
  for (const XalDiagnostic* d : mended.mended) {
    if (d->level != XAL_LEVEL_ERROR && stillThere(*d, mended, after)) {
      return "the -W" + std::string(xal::diagnostic::info(d->name).name) + " warning it mends would still be there";
    }
  }
  for (const XalWarning name : kOutOfStep) {
    if (now[name] > was[name] + unseen) {
      return "a line would be thrown out of step (-W" + std::string(xal::diagnostic::info(name).name) + ")";
    }
  }
  return {};
}

unsigned leftOver(const XalTableFindings& findings) { return findings.report.errors + findings.report.warnings; }

// The rounds' edits, as --dry-run lists them: each with its place in the bytes the round started from.
void listEdits(FILE* out, const std::string& path, const std::vector<XalRound>& rounds) {
  for (size_t r = 0; r < rounds.size(); ++r) {
    const XalRound& round = rounds[r];
    if (r > 0) std::fprintf(out, "%s: then, once those are made:\n", path.c_str());
    XalSourceBytes source;
    source.bytes = round.before.data();
    source.size = round.before.size();
    source.readable = true;
    for (const XalDiagnostic* d : round.mended.mended) {
      for (const XalEdit& edit : d->fixes) {
        const std::vector<XalPosition> ends =
            xal::source_lines::positionsOf(source, {edit.offset, edit.offset + edit.length});
        const XalPlacedEdit placed{&edit, ends[0], ends[1]};
        std::fprintf(out, "%s:%llu:%llu: fix [%s]: %s\n", path.c_str(), static_cast<unsigned long long>(ends[0].line),
                     static_cast<unsigned long long>(ends[0].column), shownName(d->name).c_str(),
                     xal::fix_print::describeEdit(placed).c_str());
      }
    }
  }
}

std::string summary(const std::vector<XalRound>& rounds) {
  NameCounts fixed{};
  unsigned total = 0;
  for (const XalRound& round : rounds) {
    for (const XalDiagnostic* d : round.mended.mended) {
      ++fixed[d->name];
      ++total;
    }
  }
  std::string text = std::to_string(total) + (total == 1 ? " fix" : " fixes");
  std::string names;
  for (size_t name = 0; name < fixed.size(); ++name) {
    if (fixed[name] == 0) continue;
    names += names.empty() ? " (" : ", ";
    names += shownName(static_cast<XalWarning>(name));
    if (fixed[name] > 1) names += " " + std::to_string(fixed[name]);
  }
  return text + names + (names.empty() ? "" : ")");
}

// Writes the fixed bytes over the table read in `target`; false when they were not written.
bool replaceTable(const XalFixRequest& request, const XalWriteTarget& target, const std::string& bytes, FILE* err) {
  const XalWriteOutcome outcome = xal::write_over::write(target, bytes, XalWriteRules{"fix", request.force, ""});
  for (const std::string& note : outcome.notes) std::fprintf(err, "xaledit fix: note: %s\n", note.c_str());
  if (outcome.result == XAL_WRITE_WRITTEN || outcome.result == XAL_WRITE_UNCHANGED) return true;
  if (outcome.result == XAL_WRITE_REFUSED) {
    fail(err, request.path, "will not write over it: " + outcome.why);
  } else {
    fail(err, request.path, "cannot replace it: " + outcome.why);
  }
  return false;
}

// The result of the rounds: the findings and bytes of the last one kept.
struct XalRounds {
  std::vector<XalRound> kept;
  XalTableFindings findings;
  std::string bytes;
  std::string refused;  // why a round was not kept
};

std::vector<const XalDiagnostic*> everyOne(const XalDiagnostics& diagnostics) {
  std::vector<const XalDiagnostic*> all;
  for (const XalDiagnostic& d : diagnostics) all.push_back(&d);
  return all;
}

// A round's fixes, made and checked again.
struct XalTry {
  XalMendedTable mended;
  XalTableFindings after;
  std::string worse;  // why the result is worse; empty when it can be kept
};

XalTry tryFixes(const XalFixRequest& request, const XalRounds& rounds,
                const std::vector<const XalDiagnostic*>& chosen) {
  XalTry tried;
  tried.mended = xal::edit_apply::applyFixes(rounds.bytes, chosen);
  tried.after = findIn(request.path, request.kind, tried.mended.bytes, request.check);
  tried.worse = worseBecause(rounds.findings, tried.mended, tried.after);
  return tried;
}

// The fixes among `chosen` that can be kept: all of them when their result
// is no worse, else those of each half, found again the same way, until the
// checks a round may take run out.
std::vector<const XalDiagnostic*> keepable(const XalFixRequest& request, const XalRounds& rounds,
                                           const std::vector<const XalDiagnostic*>& chosen, unsigned* checks) {
  if (chosen.empty() || *checks == 0) return {};
  --*checks;
  if (tryFixes(request, rounds, chosen).worse.empty()) return chosen;
  if (chosen.size() == 1) return {};
  const auto middle = chosen.begin() + static_cast<std::ptrdiff_t>(chosen.size() / 2);
  std::vector<const XalDiagnostic*> kept = keepable(request, rounds, {chosen.begin(), middle}, checks);
  const std::vector<const XalDiagnostic*> second = keepable(request, rounds, {middle, chosen.end()}, checks);
  kept.insert(kept.end(), second.begin(), second.end());
  return kept;
}

// When all of a round's fixes together would make the table worse, the
// largest part of them that does not, if there is one.
XalTry keepWhatCan(const XalFixRequest& request, const XalRounds& rounds, const XalMendedTable& all) {
  unsigned checks = kMostChecks;
  const std::vector<const XalDiagnostic*> kept = keepable(request, rounds, all.mended, &checks);
  XalTry tried;
  if (kept.empty()) return tried;
  tried = tryFixes(request, rounds, kept);
  return tried;
}

void runRounds(const XalFixRequest& request, XalRounds* rounds) {
  for (unsigned r = 0; r < kMostRounds; ++r) {
    XalTry tried = tryFixes(request, *rounds, everyOne(rounds->findings.diagnostics));
    if (tried.mended.edits == 0 || tried.mended.bytes == rounds->bytes) return;
    if (!tried.worse.empty()) {
      if (rounds->refused.empty()) rounds->refused = tried.worse;
      tried = keepWhatCan(request, *rounds, tried.mended);
      if (tried.mended.edits == 0 || !tried.worse.empty()) return;
    }
    XalRound round{std::move(rounds->bytes), std::move(rounds->findings.diagnostics), std::move(tried.mended)};
    rounds->bytes = round.mended.bytes;
    rounds->kept.push_back(std::move(round));
    rounds->findings = std::move(tried.after);
  }
}

}  // namespace

XalExitStatus fixTable(const XalFixRequest& request, FILE* out, FILE* err) {
  XalRounds rounds;
  XalWriteTarget target;  // the table as read: it is replaced only while it is still that
  std::string why;
  if (!xal::write_over::look(request.path, &target, &why) || !target.file.exists) {
    fail(err, request.path, "cannot fix it: " + (why.empty() ? std::string(std::strerror(ENOENT)) : why));
    return XAL_EXIT_USAGE;
  }
  why = refusal(target, request.kind);
  if (!why.empty()) {
    fail(err, request.path, why);
    return XAL_EXIT_USAGE;
  }
  rounds.bytes = target.bytes;
  rounds.findings = findIn(request.path, request.kind, rounds.bytes, request.check);
  if (rounds.findings.report.unreadable) {
    fail(err, request.path, "cannot read it");
    return XAL_EXIT_USAGE;
  }
  const std::string original = rounds.bytes;
  runRounds(request, &rounds);
  if (!rounds.refused.empty()) {
    std::fprintf(err, "xaledit fix: %s: %s not made, as %s\n", request.path.c_str(),
                 rounds.kept.empty() ? "the fixes were" : "some fixes were", rounds.refused.c_str());
  }
  if (request.mode == XAL_FIX_DIFF) {
    std::fputs(xal::unified_diff::unified(original, rounds.bytes, request.path).c_str(), out);
  } else if (request.mode == XAL_FIX_DRY_RUN) {
    listEdits(out, request.path, rounds.kept);
  } else if (rounds.kept.empty()) {
    for (const std::string& note : xal::write_over::sweepLeftovers(target.file.path, "fix")) {
      std::fprintf(err, "xaledit fix: note: %s\n", note.c_str());
    }
  } else {
    if (!replaceTable(request, target, rounds.bytes, err)) return XAL_EXIT_USAGE;
    std::fprintf(out, "%s: %s\n", request.path.c_str(), summary(rounds.kept).c_str());
  }
  const unsigned left = leftOver(rounds.findings);
  if (request.mode == XAL_FIX_WRITE && left > 0) {
    XalSourceBytes source;
    source.bytes = rounds.bytes.data();
    source.size = rounds.bytes.size();
    source.readable = true;
    xal::report_print::printDiagnostics(err, request.path, source, rounds.findings.diagnostics,
                                        xal::check::printOptions(request.check));
  } else if (left > 0) {
    std::fprintf(err, "xaledit fix: %s: %u %s left that fix does not mend (xaledit check shows %s)\n",
                 request.path.c_str(), left, left == 1 ? "diagnostic is" : "diagnostics are",
                 left == 1 ? "it" : "them");
  }
  return left > 0 || !rounds.refused.empty() ? XAL_EXIT_FAILED : XAL_EXIT_OK;
}

}  // namespace xal::fix
