// Fixes are taken in the order of their first edit; the bytes are then put
// together from the edits sorted by offset.
#include "tools/xaledit/fix/edit_apply.h"

#include <algorithm>

namespace xal::edit_apply {

namespace {

// Whether two edits touch the same bytes: overlapping ranges, or two edits at one spot.
bool clash(const XalEdit& a, const XalEdit& b) {
  // Two insertions at one spot have zero length, so the range test below would miss them, and
  // their order would be undecided.
  if (a.offset == b.offset) return true;
  // Ranges are half-open: [2,5) and [5,7) only touch, so both can be made.
  return a.offset < b.offset + b.length && b.offset < a.offset + a.length;
}

bool fits(const XalDiagnostic& d, uint64_t size, const std::vector<const XalEdit*>& taken) {
  for (const XalEdit& edit : d.fixes) {
    // The offset is tested first so that the subtraction cannot wrap; adding offset and length
    // instead could overflow.
    if (edit.offset > size || edit.length > size - edit.offset) return false;
    for (const XalEdit* other : taken) {
      if (clash(edit, *other)) return false;
    }
    for (const XalEdit& sibling : d.fixes) {
      // Siblings are told apart by address, as an edit always clashes with itself.
      if (&sibling != &edit && clash(edit, sibling)) return false;
    }
  }
  return true;
}

// `d.fixes` must not be empty; applyFixes drops diagnostics without fixes before it sorts.
uint64_t firstOffset(const XalDiagnostic& d) {
  uint64_t first = d.fixes.front().offset;
  for (const XalEdit& edit : d.fixes) first = std::min(first, edit.offset);
  return first;
}

}  // namespace

XalMendedTable applyFixes(std::string_view source, const XalDiagnostics& diagnostics) {
  std::vector<const XalDiagnostic*> all;
  for (const XalDiagnostic& d : diagnostics) all.push_back(&d);
  return applyFixes(source, all);
}

XalMendedTable applyFixes(std::string_view source, const std::vector<const XalDiagnostic*>& diagnostics) {
  std::vector<const XalDiagnostic*> fixable;
  for (const XalDiagnostic* d : diagnostics) {
    if (!d->fixes.empty()) fixable.push_back(d);
  }
  // On a clash the earlier fix wins; the stable sort lets ties keep the caller's order.
  std::stable_sort(fixable.begin(), fixable.end(),
                   [](const XalDiagnostic* a, const XalDiagnostic* b) { return firstOffset(*a) < firstOffset(*b); });
  XalMendedTable table;
  std::vector<const XalEdit*> taken;
  for (const XalDiagnostic* d : fixable) {
    if (!fits(*d, source.size(), taken)) continue;
    // These pointers end up in the returned table, so the diagnostics must outlive it.
    for (const XalEdit& edit : d->fixes) taken.push_back(&edit);
    table.mended.push_back(d);
  }
  std::sort(taken.begin(), taken.end(), [](const XalEdit* a, const XalEdit* b) { return a->offset < b->offset; });
  table.edits = static_cast<unsigned>(taken.size());
  table.made = taken;
  uint64_t at = 0;
  for (const XalEdit* edit : taken) {
    // Copies the untouched bytes between edits; `edit->offset - at` cannot wrap because the taken
    // edits are sorted and never overlap.
    table.bytes.append(source.substr(static_cast<size_t>(at), static_cast<size_t>(edit->offset - at)));
    table.bytes += edit->replacement;
    at = edit->offset + edit->length;
  }
  table.bytes.append(source.substr(static_cast<size_t>(at)));
  return table;
}

uint64_t offsetAfter(const XalMendedTable& table, uint64_t offset) {
  int64_t shift = 0;
  for (const XalEdit* edit : table.made) {
    if (edit->offset > offset) break;
    if (offset < edit->offset + edit->length) return static_cast<uint64_t>(static_cast<int64_t>(edit->offset) + shift);
    // Replacing one byte at 2 with two makes the shift +1, so offset 4 becomes 5. An insertion at
    // `offset` itself also pushes that byte along.
    shift += static_cast<int64_t>(edit->replacement.size()) - static_cast<int64_t>(edit->length);
  }
  return static_cast<uint64_t>(static_cast<int64_t>(offset) + shift);
}

}  // namespace xal::edit_apply
