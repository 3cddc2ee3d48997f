// Matching by key, then the order: among the entries in both files, those on
// a longest run that keeps its order stayed, and the others moved.
#include "tools/xaledit/diff/entry_diff.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace xal::entry_diff {

namespace {

using Key = std::pair<uint32_t, unsigned>;

Key keyOf(const XalEntry& entry) { return {entry.identifier, entry.occurrence}; }

bool sameFields(const XalEntry& a, const XalEntry& b) {
  if (a.fields.size() != b.fields.size()) return false;
  for (size_t i = 0; i < a.fields.size(); ++i) {
    if (a.fields[i].value != b.fields[i].value) return false;
  }
  return true;
}

// Which of `places` (positions in the second file, in the first file's
// order) lie on one longest increasing run: those kept their order.
std::vector<bool> onLongestRun(const std::vector<size_t>& places) {
  std::vector<size_t> tails;  // index into `places` of the smallest tail of each run length
  std::vector<size_t> before(places.size(), SIZE_MAX);
  for (size_t i = 0; i < places.size(); ++i) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), places[i],
                                     [&places](size_t index, size_t place) { return places[index] < place; });
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<bool> kept(places.size(), false);
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = before[i]) kept[i] = true;
  return kept;
}

}  // namespace

std::vector<XalEntryChange> compare(const std::vector<XalEntry>& before, const std::vector<XalEntry>& after) {
  std::map<Key, size_t> placeAfter;
  for (size_t i = 0; i < after.size(); ++i) placeAfter.emplace(keyOf(after[i]), i);
  std::vector<size_t> places;  // of the entries in both, in the first file's order
  std::vector<const XalEntry*> common;
  std::vector<bool> matched(after.size(), false);
  for (const XalEntry& entry : before) {
    const auto found = placeAfter.find(keyOf(entry));
    if (found == placeAfter.end()) continue;
    places.push_back(found->second);
    common.push_back(&entry);
    matched[found->second] = true;
  }
  const std::vector<bool> kept = onLongestRun(places);
  std::vector<XalEntryChange> changes;
  size_t next = 0;  // the next entry of `common`
  for (const XalEntry& entry : before) {
    if (next >= common.size() || common[next] != &entry) {
      changes.push_back({XAL_ENTRY_REMOVED, &entry, nullptr});
      continue;
    }
    const XalEntry* partner = &after[places[next]];
    if (!sameFields(entry, *partner)) changes.push_back({XAL_ENTRY_CHANGED, &entry, partner});
    if (!kept[next]) changes.push_back({XAL_ENTRY_MOVED, &entry, partner});
    ++next;
  }
  for (size_t i = 0; i < after.size(); ++i) {
    if (!matched[i]) changes.push_back({XAL_ENTRY_ADDED, nullptr, &after[i]});
  }
  return changes;
}

std::string line(const XalEntryChange& change) {
  switch (change.kind) {
    case XAL_ENTRY_REMOVED:
      return "- " + xal::record_entries::line(*change.before);
    case XAL_ENTRY_ADDED:
      return "+ " + xal::record_entries::line(*change.after);
    case XAL_ENTRY_MOVED:
      return "~ " + change.after->key + ": moved from record " + std::to_string(change.before->number) + " to record " +
             std::to_string(change.after->number);
    case XAL_ENTRY_CHANGED:
      break;
  }
  std::string text = "~ " + change.after->key + ":";
  const char* separator = " ";
  for (size_t i = 0; i < change.before->fields.size() && i < change.after->fields.size(); ++i) {
    const XalEntryField& old = change.before->fields[i];
    const XalEntryField& now = change.after->fields[i];
    if (old.value == now.value) continue;
    text += separator + old.name + " " + old.value + " -> " + now.value;
    separator = "; ";
  }
  return text;
}

}  // namespace xal::entry_diff
