// Number values and the identifier-field rule.
#include "identifier.h"

namespace xal::id {

namespace {

bool isAtoiSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

uint32_t numberValue(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (isAtoiSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  uint32_t value = 0;  // unsigned arithmetic wraps without undefined behaviour
  for (; isDigit(*p); ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  return negative ? 0u - value : value;
}

uint32_t fromField(char* text) {
  const uint32_t number = numberValue(text);
  return number != 0 ? number : fnXalEditGetID(text);
}

}  // namespace xal::id
