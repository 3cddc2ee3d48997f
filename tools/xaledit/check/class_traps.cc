// The class traps: class bits alone, no table is read here.
#include "tools/xaledit/check/class_traps.h"

#include "core/identifier.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/identifier_name.h"

namespace xal::class_traps {

// Zero is let through because it carries no number at all; 3 gives true, while 67108867 keeps a
// class bit under the mask and gives false.
bool lacksClass(uint32_t identifier) { return identifier != 0 && (identifier & KIND_MASK) == 0; }

// An unregistered kind also gives 0, which outsideColumn takes as a column open to any class.
uint32_t identifierClass(XalTableKind kind) {
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  if (table == nullptr || identifiedByClassNumber(*table->description)) return 0;
  return table->description->classBits;
}

// The first list field decides; a later one is never looked at.
uint32_t itemClass(XalTableKind kind) {
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  if (table == nullptr) return 0;
  for (const XalFieldDescription& field : table->description->fields) {
    if (field.role == XAL_ROLE_LIST) return field.itemClass;
  }
  return 0;
}

// The number is added, not masked: 67108864 and 3 give 67108867, but a number too large for its
// bits carries into the class.
uint32_t numberedIdentifier(XalTableKind kind, uint32_t number) {
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  return (table == nullptr ? 0 : table->description->classBits) + number;
}

// The whole class part must match, so a non-zero value without class bits also lies outside a
// column that has a class.
bool outsideColumn(uint32_t keyword, uint32_t columnClass) {
  return keyword != 0 && columnClass != 0 && (keyword & KIND_MASK) != columnClass;
}

std::string_view className(uint32_t identifier) {
  // A single class has a noun; the describer's "none" and "mixed" are no class here.
  return xal::identifier_name::classNounOf(identifier).empty() ? std::string_view()
                                                               : xal::identifier_name::classOf(identifier);
}

std::string_view classNoun(uint32_t identifier) { return xal::identifier_name::classNounOf(identifier); }

}  // namespace xal::class_traps
