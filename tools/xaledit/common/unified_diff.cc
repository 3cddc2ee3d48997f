// Fixes change few lines in place, delete a line or re-encode them all, so
// the two files are walked side by side: where they part, the nearest spot
// where they meet again within a short reach is taken, and a line that meets
// nothing is shown as replaced. The diff is always right, if not always the
// shortest.
#include "tools/xaledit/common/unified_diff.h"

#include <algorithm>
#include <vector>

namespace xal::unified_diff {

namespace {

constexpr size_t kReach = 32;   // lines looked ahead for where the files meet again
constexpr size_t kContext = 3;  // unchanged lines shown around a change

enum XalLineOp : unsigned char { XAL_SAME, XAL_REMOVED, XAL_ADDED };

struct LineOp {
  XalLineOp op;
  size_t line;  // index in `before` (same, removed) or `after` (added)
};

// The lines with their line feeds.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t feed = text.find('\n', start);
    const size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// How many lines of each side to skip to where they meet again; false when
// they do not meet within reach.
bool meetAgain(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b, size_t i, size_t j,
               size_t* skipA, size_t* skipB) {
  for (size_t distance = 1; distance <= 2 * kReach; ++distance) {
    for (size_t x = 0; x <= distance; ++x) {
      const size_t y = distance - x;
      if (i + x > a.size() || j + y > b.size()) continue;
      const bool bothEnd = i + x == a.size() && j + y == b.size();
      if (bothEnd || (i + x < a.size() && j + y < b.size() && a[i + x] == b[j + y])) {
        *skipA = x;
        *skipB = y;
        return true;
      }
    }
  }
  return false;
}

std::vector<LineOp> lineOps(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  std::vector<LineOp> ops;
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      ops.push_back({XAL_SAME, i++});
      ++j;
      continue;
    }
    size_t skipA = 0;
    size_t skipB = 0;
    if (!meetAgain(a, b, i, j, &skipA, &skipB)) {
      skipA = i < a.size() ? 1 : 0;
      skipB = j < b.size() ? 1 : 0;
    }
    for (size_t k = 0; k < skipA; ++k) ops.push_back({XAL_REMOVED, i++});
    for (size_t k = 0; k < skipB; ++k) ops.push_back({XAL_ADDED, j++});
  }
  return ops;
}

void appendLine(std::string* out, char mark, std::string_view line) {
  *out += mark;
  out->append(line);
  if (line.empty() || line.back() != '\n') *out += "\n\\ No newline at end of file\n";
}

// "-START,COUNT": a range of no lines starts at the line before it.
std::string range(size_t first, size_t count) {
  const size_t start = count == 0 ? first : first + 1;
  return std::to_string(start) + "," + std::to_string(count);
}

// One hunk: the ops [from, to), with where each side stands at `from`.
void appendHunk(std::string* out, const std::vector<LineOp>& ops, size_t from, size_t to, size_t lineA, size_t lineB,
                const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  size_t countA = 0;
  size_t countB = 0;
  for (size_t k = from; k < to; ++k) {
    countA += ops[k].op != XAL_ADDED ? 1 : 0;
    countB += ops[k].op != XAL_REMOVED ? 1 : 0;
  }
  *out += "@@ -" + range(lineA, countA) + " +" + range(lineB, countB) + " @@\n";
  for (size_t k = from; k < to; ++k) {
    const LineOp& op = ops[k];
    if (op.op == XAL_ADDED) {
      appendLine(out, '+', b[op.line]);
    } else {
      appendLine(out, op.op == XAL_SAME ? ' ' : '-', a[op.line]);
    }
  }
}

}  // namespace

std::string unified(std::string_view before, std::string_view after, const std::string& label) {
  if (before == after) return {};
  const std::vector<std::string_view> a = linesOf(before);
  const std::vector<std::string_view> b = linesOf(after);
  const std::vector<LineOp> ops = lineOps(a, b);
  std::string out = "--- " + label + "\n+++ " + label + "\n";
  size_t lineA = 0;  // lines of each side before ops[k]
  size_t lineB = 0;
  size_t k = 0;
  while (k < ops.size()) {
    if (ops[k].op == XAL_SAME) {
      ++lineA;
      ++lineB;
      ++k;
      continue;
    }
    // A change at k: the hunk starts a little before and runs until a long enough stretch of sameness.
    const size_t back = std::min(kContext, k);
    size_t from = k - back;
    // Only same lines lie in [from, k), since earlier changes took their context with them.
    for (size_t s = from; s < k; ++s) {
      if (ops[s].op != XAL_SAME) from = s + 1;
    }
    size_t end = k;
    size_t sameRun = 0;
    while (end < ops.size() && sameRun <= 2 * kContext) {
      sameRun = ops[end].op == XAL_SAME ? sameRun + 1 : 0;
      ++end;
    }
    const size_t to = sameRun > kContext ? end - (sameRun - kContext) : end;
    const size_t startA = lineA - (k - from);
    const size_t startB = lineB - (k - from);
    appendHunk(&out, ops, from, to, startA, startB, a, b);
    for (size_t s = k; s < to; ++s) {
      lineA += ops[s].op != XAL_ADDED ? 1 : 0;
      lineB += ops[s].op != XAL_REMOVED ? 1 : 0;
    }
    k = to;
  }
  return out;
}

}  // namespace xal::unified_diff
