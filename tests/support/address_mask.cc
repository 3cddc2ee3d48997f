// Masks the node addresses of the character writer's location lines.
#include "address_mask.h"

namespace xaltest {

namespace {

// Length of the run of upper-case hex digits at `at`.
size_t hexRun(const std::string& s, size_t at) {
  size_t n = 0;
  while (at + n < s.size() && ((s[at + n] >= '0' && s[at + n] <= '9') || (s[at + n] >= 'A' && s[at + n] <= 'F'))) ++n;
  return n;
}

// A location line "%08X={%08X,%08X}" with addresses of 8 to 16 digits gives
// its identifier and next link; any other line gives false.
bool isLocationLine(const std::string& line, std::string* identifier, std::string* next) {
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
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t end = console.find('\n', start);
    const bool lastPiece = end == std::string::npos;
    if (lastPiece) end = console.size();
    std::string line = console.substr(start, end - start);
    std::string identifier, next;
    if (isLocationLine(line, &identifier, &next)) {
      const bool zeroNext = next.find_first_not_of('0') == std::string::npos;
      line = mask.word + "={" + identifier + "," + (zeroNext && mask.keepZeroNext ? "00000000" : mask.word) + "}";
    }
    out += line;
    if (lastPiece) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace xaltest
