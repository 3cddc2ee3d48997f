// Keyword names of identifiers, from the one keyword table.
#include "tools/xaledit/common/identifier_name.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/identifier.h"
#include "core/keyword_table.h"

namespace xal::identifier_name {

namespace {

// The keyword table by value, each value once with the first keyword of its
// row: a record file holds millions of identifiers to name.
struct ValueName {
  uint32_t value;
  std::string_view word;
};

// The table is built at compile time by insertion sort: each keyword is placed before the first
// entry with a value at least its own, so the array is in ascending order for the binary search in
// keywordOf.
constexpr auto kByValue = [] {
  std::array<ValueName, xal::keyword_table::kCount> sorted{};
  size_t count = 0;
  for (const xal::keyword_table::Keyword& keyword : xal::keyword_table::kTable) {
    size_t at = 0;
    while (at < count && sorted[at].value < keyword.value) ++at;
    if (at < count && sorted[at].value == keyword.value) continue;  // a synonym: the first keeps the name
    for (size_t i = count; i > at; --i) sorted[i] = sorted[i - 1];
    sorted[at] = ValueName{keyword.value, keyword.word};
    ++count;
  }
  // The filler keeps the unused tail in order for the search. Its word is empty, so a lookup that
  // lands on it reads as not found.
  for (size_t i = count; i < sorted.size(); ++i) sorted[i] = ValueName{0xFFFFFFFFu, {}};  // past every value
  return sorted;
}();

}  // namespace

// lower_bound gives the first entry not below the identifier, which may be a larger one, so the
// value is compared again before its word is returned.
std::string_view keywordOf(uint32_t identifier) {
  const auto* found = std::lower_bound(kByValue.begin(), kByValue.end(), identifier,
                                       [](const ValueName& entry, uint32_t value) { return entry.value < value; });
  return found != kByValue.end() && found->value == identifier ? found->word : std::string_view{};
}

XalNumberedName numberedNameOf(uint32_t identifier) {
  // With this mask 0x80030002 splits into the base 0x80030000 and the number 2.
  constexpr uint32_t kSequenceBits = 0xFFFFu;
  const uint32_t base = identifier & ~kSequenceBits;
  // Only keywords whose low 16 bits are zero leave room for a sequence number there.
  const std::string_view keyword = keywordOf(base);
  if (!keyword.empty()) return XalNumberedName{keyword, identifier & kSequenceBits};
  return XalNumberedName{keywordOf(identifier), 0};
}

namespace {

struct ClassWords {
  uint32_t bit;
  std::string_view name;
  std::string_view noun;  // what a designer calls one of its keywords or numbers
};

constexpr ClassWords kClasses[] = {
    {KIND_ROOM, "room", "room number"},        {KIND_CHARACTER, "character", "character name"},
    {KIND_DEATH, "death", "death number"},     {KIND_CLUE, "clue", "clue keyword"},
    {KIND_COMMAND, "command", "command word"}, {KIND_TALK, "talk", "talk keyword"},
};

// The whole masked field is compared with one bit, so an identifier with two class bits matches no
// row and gets nullptr, as does one with none.
const ClassWords* wordsOfClass(uint32_t identifier) {
  for (const ClassWords& words : kClasses) {
    if ((identifier & KIND_MASK) == words.bit) return &words;
  }
  return nullptr;
}

}  // namespace

std::string_view classOf(uint32_t identifier) {
  // Tested first because wordsOfClass returns nullptr both for no class bit and for several; after
  // this line nullptr means several.
  if ((identifier & KIND_MASK) == 0) return "none";
  const ClassWords* words = wordsOfClass(identifier);
  return words != nullptr ? words->name : "mixed";
}

std::string_view classNounOf(uint32_t identifier) {
  const ClassWords* words = wordsOfClass(identifier);
  return words != nullptr ? words->noun : std::string_view();
}

void writeDeathNumber(XalOut* out, uint32_t identifier) {
  // The subtraction wraps modulo 2^32. For 0x0FFFFFFF it gives 0xFFFFFFFF, and the branch below
  // writes a minus sign and 0 - 0xFFFFFFFF = 1, so -1.
  const uint32_t number = identifier - KIND_DEATH;
  if (number >= 0x80000000u) {
    xal::out_stream::byte(out, '-');
    xal::out_stream::decimal(out, 0u - number);
  } else {
    xal::out_stream::decimal(out, number);
  }
}

std::string hex8(uint32_t identifier) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", identifier);
  return hex;
}

std::string describe(uint32_t identifier) {
  const std::string hex = hex8(identifier);
  const std::string_view keyword = keywordOf(identifier);
  // The exact keyword goes before the numbered form; otherwise a keyword whose low 16 bits are
  // zero would read as itself "+0".
  if (!keyword.empty()) return std::string(keyword) + " (" + hex + ")";
  if ((identifier & (KIND_TALK | KIND_CLUE)) != 0) {
    const XalNumberedName numbered = numberedNameOf(identifier);
    if (!numbered.keyword.empty()) {
      return std::string(numbered.keyword) + "+" + std::to_string(numbered.sequence) + " (" + hex + ")";
    }
  }
  // The class is exactly death here, so the subtraction cannot wrap and the number is never
  // negative.
  if ((identifier & KIND_MASK) == KIND_DEATH)
    return "death " + std::to_string(identifier - KIND_DEATH) + " (" + hex + ")";
  if ((identifier & KIND_MASK) == 0) return std::to_string(identifier);
  return hex;
}

}  // namespace xal::identifier_name
