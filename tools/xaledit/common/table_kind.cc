// The kind lookup over the registry.
#include "tools/xaledit/common/table_kind.h"

#include "tools/registry/table_registry.h"

namespace xal::table_kind {

namespace {

// The getters below go through this lookup and turn its nullptr, for a kind the registry does not
// have, into an empty view or 0.
const XalTableDescription* describe(XalTableKind kind) {
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  return table != nullptr ? table->description : nullptr;
}

}  // namespace

std::string_view word(XalTableKind kind) {
  const XalTableDescription* table = describe(kind);
  return table != nullptr ? table->word : std::string_view{};
}

// The result must be checked for XAL_TABLE_UNKNOWN, which stands for a word the registry has no
// table for.
XalTableKind fromWord(std::string_view text) {
  const XalRegisteredTable* table = xal::registry::ofWord(text);
  return table != nullptr ? table->description->kind : XAL_TABLE_UNKNOWN;
}

XalTableKind fromFileName(std::string_view path) {
  const XalRegisteredTable* table = xal::registry::ofFileName(path);
  return table != nullptr ? table->description->kind : XAL_TABLE_UNKNOWN;
}

// The first of the table's source file names is the one given; front() needs the list to hold at
// least one.
std::string_view sourceFileName(XalTableKind kind) {
  const XalTableDescription* table = describe(kind);
  return table != nullptr ? table->sourceFiles.front() : std::string_view{};
}

std::string_view recordFileName(XalTableKind kind) {
  const XalTableDescription* table = describe(kind);
  return table != nullptr ? table->recordFile : std::string_view{};
}

std::string_view compilerName(XalTableKind kind) {
  const XalTableDescription* table = describe(kind);
  return table != nullptr ? table->program : std::string_view{};
}

// A 0 can mean that the kind has no registered table, so it is no proof of a description without
// class bits.
uint32_t recordKind(XalTableKind kind) {
  const XalTableDescription* table = describe(kind);
  return table != nullptr ? table->classBits : 0;
}

}  // namespace xal::table_kind
