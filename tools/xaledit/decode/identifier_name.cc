// Keyword names of decoded identifiers, from the one keyword table.
#include "decode/identifier_name.h"

#include "identifier.h"
#include "keyword_table.h"

namespace xal::names {

// Names an identifier by a linear search of the keyword table and by masking its bits.
// numberedNameOf tries keywordOf on the value without its low 16 bits first, then on the whole
// value.
std::string_view keywordOf(uint32_t identifier) {
  // Also keeps numbers up to 0xFFFF, whose base is 0, from taking a zero-valued keyword as that
  // base.
  if (identifier == 0) return {};
  for (const xal::keyword::Keyword& keyword : xal::keyword::kTable) {
    if (keyword.value == identifier) return keyword.word;
  }
  return {};
}

XalNumberedName numberedNameOf(uint32_t identifier) {
  constexpr uint32_t kSequenceBits = 0xFFFFu;
  const uint32_t base = identifier & ~kSequenceBits;
  // Only keywords whose low 16 bits are zero leave room for a sequence number there.
  const std::string_view keyword = keywordOf(base);
  if (!keyword.empty()) return XalNumberedName{keyword, identifier & kSequenceBits};
  return XalNumberedName{keywordOf(identifier), 0};
}

std::string_view classOf(uint32_t identifier) {
  struct ClassName {
    uint32_t bit;
    std::string_view name;
  };
  static constexpr ClassName kClasses[] = {
      {KIND_ROOM, "room"}, {KIND_CHARACTER, "character"}, {KIND_DEATH, "death"},
      {KIND_CLUE, "clue"}, {KIND_COMMAND, "command"},     {KIND_TALK, "talk"},
  };
  const uint32_t classBits = identifier & 0xFC000000u;
  if (classBits == 0) return "none";
  for (const ClassName& c : kClasses) {
    // An equality, not a bit test, so two class bits together match no entry and end as "mixed".
    if (classBits == c.bit) return c.name;
  }
  return "mixed";
}

void writeDeathNumber(XalOut* out, uint32_t identifier) {
  // The subtraction wraps modulo 2^32: KIND_DEATH - 1 gives 0xFFFFFFFF, printed as a minus sign
  // and 1.
  const uint32_t number = identifier - KIND_DEATH;
  if (number >= 0x80000000u) {
    xal::out::byte(out, '-');
    xal::out::decimal(out, 0u - number);
  } else {
    xal::out::decimal(out, number);
  }
}

}  // namespace xal::names
