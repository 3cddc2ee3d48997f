// List items that are one number typed with thousands separators: the list
// reads 67,108,865, as the three items 67, 108 and 865.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A run of items that may be one number's digit groups: a first item of one
// to three digits, then items of exactly three.
struct XalDigitGroups {
  uint64_t offset = 0;   // the first item's
  std::string digits;    // the groups' digits together: "67108865"
  std::string written;   // as typed, without the last comma: "67,108,865"
  std::string items;     // the items the list reads: "67, 108 and 865"
  unsigned groups = 0;   // items in the run; 0: no run is open
  bool zeroLed = false;  // a later group starts with 0, as no item written on its own would
};

namespace xal::digit_groups {

// Whether the item would continue the open run.
bool continues(const XalDigitGroups& run, std::string_view item);

// Takes the item into the run it continues, or opens a run with it when it
// can start one; any other item leaves no run open.
void take(XalDigitGroups* run, std::string_view item, uint64_t offset);

// The number the run plainly was: one with a group led by 0, or one whose
// value holds class bits while its groups hold none; 0 when it is no such run.
uint32_t meantNumber(const XalDigitGroups& run);

}  // namespace xal::digit_groups
