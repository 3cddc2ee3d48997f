// Masks the node addresses of the character writer's location lines.
#include "tests/support/address_mask.h"

#include <string_view>

namespace xaltest {

namespace {

bool isUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Length of the run of upper-case hex digits at `at`.
size_t hexRun(std::string_view s, size_t at) {
  size_t n = 0;
  while (at + n < s.size() && isUpperHexDigit(s[at + n])) ++n;
  return n;
}

// A location line "%08X={%08X,%08X}" with addresses of 8 to 16 digits gives
// its identifier and next link; any other line gives false.
bool isLocationLine(std::string_view line, std::string_view* identifier, std::string_view* next) {
  const size_t a = hexRun(line, 0);
  if (a < 8 || a > 16 || line.compare(a, 2, "={") != 0) return false;
  const size_t i = hexRun(line, a + 2);
  if (i != 8 || line.compare(a + 2 + i, 1, ",") != 0) return false;
  const size_t n = hexRun(line, a + 3 + i);
  if (n < 8 || n > 16 || line.size() != a + 4 + i + n || line.back() != '}') return false;
  *identifier = line.substr(a + 2, i);
  *next = line.substr(a + 3 + i, n);
  return true;
}

}  // namespace

std::string maskAddresses(const std::string& console, const AddressMask& mask) {
  const std::string_view all(console);
  std::string out;
  out.reserve(all.size());  // echoes of large tables: one allocation, and the lines between copied at once
  size_t copiedTo = 0;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view identifier, next;
    if (isLocationLine(all.substr(start, end - start), &identifier, &next)) {
      out += all.substr(copiedTo, start - copiedTo);
      const bool zeroNext = next.find_first_not_of('0') == std::string_view::npos;
      out += mask.word;
      out += "={";
      out += identifier;
      out += ',';
      out += zeroNext && mask.keepZeroNext ? std::string_view("00000000") : std::string_view(mask.word);
      out += '}';
      copiedTo = end;
    }
    start = end + 1;
  }
  out += all.substr(copiedTo);
  return out;
}

}  // namespace xaltest
