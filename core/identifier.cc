// Number values and the identifier-field rule.
#include "identifier.h"

#include "field_reader.h"
#include "keyword_table.h"

namespace xal::id {

namespace {

bool isAtoiSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

uint32_t sign(uint32_t value, bool negative) { return negative ? 0u - value : value; }

}  // namespace

uint32_t numberValue(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (isAtoiSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  uint32_t value = 0;  // unsigned arithmetic wraps without undefined behaviour
  // Two digits a step: a digit is always followed by another byte, at worst the NUL.
  for (;; p += 2) {
    const unsigned first = static_cast<unsigned>(p[0] - '0');
    if (first > 9) break;
    const unsigned second = static_cast<unsigned>(p[1] - '0');
    if (second > 9) return sign(value * 10u + first, negative);
    value = value * 100u + first * 10u + second;
  }
  return sign(value, negative);
}

uint32_t fromField(char* text) {
  const uint32_t number = numberValue(text);
  return number != 0 ? number : fnXalEditGetID(text);
}

uint32_t fromField(XalField* field) {
  const uint32_t number = numberValue(field->text);
  return number != 0 ? number : xal::keyword::upperCaseAndFind(field->text, field->length);
}

}  // namespace xal::id
