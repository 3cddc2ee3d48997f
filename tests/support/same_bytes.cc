// Where two byte strings part, with a window of each around it.
#include "tests/support/same_bytes.h"

#include <cstdio>

namespace xaltest {

namespace {

// Compares two strings and, when they differ, reports both sizes, the first differing offset and a
// printable excerpt of each side around it.
std::string windowAround(const std::string& s, size_t at) {
  // Clamped so that an offset below 24 does not wrap; a difference at byte 100 shows bytes 76 to
  // 139.
  const size_t from = at > 24 ? at - 24 : 0;
  std::string shown;
  char hex[8];
  for (size_t i = from; i < s.size() && i < at + 40; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Backslash is escaped too, so a literal "\x00" in the text cannot pass for a NUL byte.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown;
}

}  // namespace

testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return testing::AssertionSuccess();
  // If one string begins with the other, this stops at the shorter one's size, and that side's
  // window ends there.
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  return testing::AssertionFailure() << "sizes " << expected.size() << " (expected) and " << actual.size()
                                     << " (actual), first difference at byte " << at << "\n  expected: ..."
                                     << windowAround(expected, at) << "\n  actual:   ..." << windowAround(actual, at);
}

}  // namespace xaltest
