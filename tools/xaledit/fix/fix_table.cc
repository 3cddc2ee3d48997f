// The rounds of a fix. Each round's bytes go to a temporary file beside the
// table, which the checker reads as it reads any table; the last round that
// is no worse is renamed over the table, its mode kept.
#include "fix/fix_table.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "check/report_print.h"
#include "check/source_lines.h"
#include "decode/decode.h"
#include "fix/edit_apply.h"
#include "fix/fix_print.h"
#include "fix/unified_diff.h"
#include "platform/replace_file.h"
#include "platform/mapped_file.h"

namespace xal::fix {

namespace {

using NameCounts = std::array<unsigned, XAL_E_UNREADABLE + 1>;

// A round's bytes in a temporary file beside the table, kept open until it is
// renamed over the table or discarded.
struct XalCandidate {
  std::string temporary;
  std::FILE* stream = nullptr;
};

// One round that was kept.
struct XalRound {
  std::string before;  // the bytes the round started from
  XalDiagnostics diagnostics;  // the findings in `before`, which the round's fixes mend
  XalMendedTable mended;
};

// A warning's name as -W takes it; an error of the compiler is just that.
std::string shownName(XalWarning name) {
  return name >= XAL_W_COUNT ? std::string("error") : "-W" + std::string(xal::check::info(name).name);
}

void fail(FILE* err, const std::string& path, const std::string& why) {
  std::fprintf(err, "xaledit fix: %s: error: %s\n", path.c_str(), why.c_str());
}

bool readWhole(const std::string& path, std::string* bytes, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  char block[1 << 16];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes->append(block, n);
  const bool ok = std::ferror(file) == 0;
  if (!ok) *error = std::strerror(errno);
  std::fclose(file);
  return ok;
}

// Why the file at `path` is no table that fix may rewrite, or empty; its bytes go to `bytes`.
std::string refusal(const std::string& path, std::string* bytes) {
  XalMappedFile probe;
  std::string why;
  if (xal::mapped::open(&probe, path.c_str(), &why) != XAL_MAP_OK) return "cannot fix it: " + why;
  xal::mapped::close(&probe);
  std::string error;
  if (!readWhole(path, bytes, &error)) return "cannot read it: " + error;
  if (bytes->find('\0') == std::string::npos) return {};
  for (const XalTableKind kind : xal::kinds::kAll) {
    XalDecodeFault fault;
    uint64_t records = 0;
    if (xal::decode::isRecordFile(*bytes, kind, &fault, &records)) {
      return "it is a " + std::string(xal::kinds::word(kind)) + " record file, not a source table";
    }
  }
  return {};
}

// The file a link names: the rename replaces the file, and the link stays.
std::string fileBehind(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

XalTableFindings findIn(const std::string& path, XalTableKind kind, const XalCheckOptions& options) {
  std::vector<XalTableFindings> found = xal::check::findInTables({XalCheckTable{path, kind}}, options);
  return found.empty() ? XalTableFindings{} : std::move(found.front());
}

bool writeCandidate(const std::string& path, const std::string& bytes, XalCandidate* candidate, std::string* error) {
  candidate->stream = xal::replace::createBeside(path, &candidate->temporary, error);
  if (candidate->stream == nullptr) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), candidate->stream) == bytes.size() &&
      std::fflush(candidate->stream) == 0) {
    return true;
  }
  *error = "cannot write beside it: " + std::string(std::strerror(errno));
  return false;
}

void drop(XalCandidate* candidate) {
  if (candidate->stream != nullptr) std::fclose(candidate->stream);
  if (!candidate->temporary.empty()) xal::replace::discard(candidate->temporary);
  *candidate = XalCandidate{};
}

NameCounts countByName(const XalDiagnostics& diagnostics) {
  NameCounts counts{};
  for (const XalDiagnostic& d : diagnostics) ++counts[d.name];
  return counts;
}

// Whether the checker finds the mended diagnostic again where its field now stands.
bool stillThere(const XalDiagnostic& mendedOne, const XalMendedTable& mended, const XalTableFindings& after) {
  const uint64_t now = xal::apply::offsetAfter(mended, mendedOne.offset);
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
      return "the -W" + std::string(xal::check::info(d->name).name) + " warning it mends would still be there";
    }
  }
  for (const XalWarning name : kOutOfStep) {
    if (now[name] > was[name] + unseen) {
      return "a line would be thrown out of step (-W" + std::string(xal::check::info(name).name) + ")";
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
        const std::vector<XalPosition> ends = xal::lines::positionsOf(source, {edit.offset, edit.offset + edit.length});
        const XalPlacedEdit placed{&edit, ends[0], ends[1]};
        std::fprintf(out, "%s:%llu:%llu: fix [%s]: %s\n", path.c_str(), static_cast<unsigned long long>(ends[0].line),
                     static_cast<unsigned long long>(ends[0].column), shownName(d->name).c_str(),
                     xal::fixprint::describeEdit(placed).c_str());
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

// Renames the last round's file over the table, with the table's mode.
bool replaceTable(const std::string& path, XalCandidate* candidate, std::string* error) {
  std::error_code failure;
  const auto permissions = std::filesystem::status(path, failure).permissions();
  const unsigned mode = failure ? 0644u : static_cast<unsigned>(permissions) & 07777u;
  bool ok = xal::replace::settle(candidate->stream, !failure, mode, error);
  ok = std::fclose(candidate->stream) == 0 && ok;
  candidate->stream = nullptr;
  if (ok) ok = xal::replace::renameOver(candidate->temporary, path, error);
  if (!ok) {
    if (error->empty()) *error = std::strerror(errno);
    drop(candidate);
    return false;
  }
  *candidate = XalCandidate{};
  return true;
}

// The result of the rounds: the findings and bytes of the last one kept.
struct XalRounds {
  std::vector<XalRound> kept;
  XalTableFindings findings;
  std::string bytes;
  XalCandidate candidate;  // the last kept round's file; none when no round was kept
  std::string refused;     // why a round was not kept
  std::string failed;      // why a round's file could not be written
};

void runRounds(const XalFixRequest& request, const std::string& file, XalRounds* rounds) {
  for (unsigned r = 0; r < kMostRounds; ++r) {
    XalMendedTable mended = xal::apply::applyFixes(rounds->bytes, rounds->findings.diagnostics);
    if (mended.edits == 0 || mended.bytes == rounds->bytes) return;
    XalCandidate next;
    if (!writeCandidate(file, mended.bytes, &next, &rounds->failed)) {
      drop(&next);
      return;
    }
    XalTableFindings after = findIn(next.temporary, request.kind, request.check);
    const std::string worse = worseBecause(rounds->findings, mended, after);
    if (!worse.empty()) {
      rounds->refused = worse;
      drop(&next);
      return;
    }
    drop(&rounds->candidate);
    rounds->candidate = next;
    XalRound round{std::move(rounds->bytes), std::move(rounds->findings.diagnostics), std::move(mended)};
    rounds->bytes = round.mended.bytes;
    rounds->kept.push_back(std::move(round));
    rounds->findings = std::move(after);
  }
}

}  // namespace

int fixTable(const XalFixRequest& request, FILE* out, FILE* err) {
  XalRounds rounds;
  const std::string why = refusal(request.path, &rounds.bytes);
  if (!why.empty()) {
    fail(err, request.path, why);
    return kFixCannot;
  }
  const std::string file = fileBehind(request.path);
  rounds.findings = findIn(file, request.kind, request.check);
  if (rounds.findings.report.unreadable) {
    fail(err, request.path, "cannot read it");
    return kFixCannot;
  }
  const std::string original = rounds.bytes;
  // Each round's mends, with the bytes they were made in, outlive the round.
  runRounds(request, file, &rounds);
  if (!rounds.failed.empty()) {
    drop(&rounds.candidate);
    fail(err, request.path, rounds.failed);
    return kFixCannot;
  }
  if (!rounds.refused.empty()) {
    std::fprintf(err, "xaledit fix: %s: %s not made: %s\n", request.path.c_str(),
                 rounds.kept.empty() ? "the fixes were" : "the last round of fixes was", rounds.refused.c_str());
  }
  if (request.mode == XAL_FIX_DIFF) {
    std::fputs(xal::diff::unified(original, rounds.bytes, request.path).c_str(), out);
  } else if (request.mode == XAL_FIX_DRY_RUN) {
    listEdits(out, request.path, rounds.kept);
  } else if (!rounds.kept.empty()) {
    std::string error;
    if (!replaceTable(file, &rounds.candidate, &error)) {
      fail(err, request.path, "cannot replace it: " + error);
      return kFixCannot;
    }
    std::fprintf(out, "%s: %s\n", request.path.c_str(), summary(rounds.kept).c_str());
  }
  drop(&rounds.candidate);
  const unsigned left = leftOver(rounds.findings);
  if (request.mode == XAL_FIX_WRITE && left > 0) {
    std::string mended;
    std::string unread;
    readWhole(request.path, &mended, &unread);
    const XalSourceBytes source{mended.data(), mended.size(), unread.empty()};
    xal::check::printDiagnostics(err, request.path, source, rounds.findings.diagnostics, request.check);
  } else if (left > 0) {
    std::fprintf(err, "xaledit fix: %s: %u %s left that fix does not mend (xaledit check shows %s)\n",
                 request.path.c_str(), left, left == 1 ? "diagnostic is" : "diagnostics are", left == 1 ? "it" : "them");
  }
  return left > 0 || !rounds.refused.empty() ? kFixLeftOver : kFixDone;
}

}  // namespace xal::fix
