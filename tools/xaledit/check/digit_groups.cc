// The runs of list items that are digit groups of one number.
#include "tools/xaledit/check/digit_groups.h"

#include "core/identifier.h"

namespace xal::digit_groups {

namespace {

// Rejoins a number that a list split at its thousands separators. Items go to take one by one, and
// the open run lives in the caller's struct, so they must come in list order. meantNumber then
// decides whether the run reads as one number.
bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool startsRun(std::string_view item) { return item.size() <= 3 && allDigits(item) && item.front() != '0'; }

bool isLaterGroup(std::string_view item) { return item.size() == 3 && allDigits(item); }

}  // namespace

bool continues(const XalDigitGroups& run, std::string_view item) { return run.groups > 0 && isLaterGroup(item); }

void take(XalDigitGroups* run, std::string_view item, uint64_t offset) {
  if (continues(*run, item)) {
    // The last " and " gives way to a comma before a new one is added: "67 and 108" becomes "67,
    // 108", then "67, 108 and 865".
    if (run->groups > 1) run->items.replace(run->items.rfind(" and "), 5, ", ");
    run->items += " and " + std::string(item);
    run->digits += item;
    run->written += "," + std::string(item);
    run->zeroLed = run->zeroLed || item.front() == '0';
    ++run->groups;
    return;
  }
  if (run->groups == 0 && !startsRun(item)) return;  // the usual item: no run is open, and none begins
  *run = XalDigitGroups{};
  if (!startsRun(item)) return;
  run->offset = offset;
  run->digits = item;
  run->written = item;
  run->items = item;
  run->groups = 1;
}

uint32_t meantNumber(const XalDigitGroups& run) {
  if (run.groups < 2 || run.digits.size() > 10) return 0;
  uint64_t value = 0;
  for (const char c : run.digits) value = value * 10 + static_cast<unsigned>(c - '0');
  if (value > 0xFFFFFFFFu) return 0;
  const auto number = static_cast<uint32_t>(value);
  // 1,050 gives 1050 for its zero-led group; 1,234 has neither sign and gives 0.
  return run.zeroLed || (number & KIND_MASK) != 0 ? number : 0;
}

}  // namespace xal::digit_groups
