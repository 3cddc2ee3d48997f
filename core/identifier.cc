// Number values and the identifier-field rule.
#include "core/identifier.h"

#include "core/field_reader.h"
#include "core/keyword_table.h"

namespace xal::identifier {

uint32_t fromField(char* text) {
  // A leading number wins, so "12 GO" gives 12; the text is upper-cased in place only when its
  // value is 0.
  const uint32_t number = numberValue(text);
  return number != 0 ? number : fnXalEditGetID(text);
}

uint32_t fromField(XalField* field) {
  const uint32_t number = numberValue(field->text);
  // The capacity allows whole-vector upper-casing, which may change bytes past the text.
  return number != 0 ? number : xal::keyword_table::upperCaseAndFind(field->text, field->length, field->capacity);
}

}  // namespace xal::identifier
