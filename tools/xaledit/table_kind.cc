// The table kinds' names and the file-name conventions.
#include "table_kind.h"

#include "identifier.h"

namespace xal::kinds {

namespace {

// One table holds the names of each kind, and the lookups run over it both ways: from a kind to
// its names, and from a word or a path back to the kind. A kind without a row, such as
// XAL_TABLE_UNKNOWN, gives empty names and record kind 0; a text that matches no row gives
// XAL_TABLE_UNKNOWN. The views handed out point at string literals, so they stay valid as long as
// the program runs.
struct KindNames {
  XalTableKind kind;
  std::string_view word;
  std::string_view source;
  std::string_view record;
  std::string_view compiler;
  uint32_t recordKind;
};

constexpr KindNames kNames[] = {
    {XAL_TABLE_CHARACTER, "character", "characters.txt", "xalCharacter.dat", "XalEditCharacter", KIND_CHARACTER},
    {XAL_TABLE_TALK, "talk", "talk.txt", "xalTalk.dat", "XalEditTalk", KIND_TALK},
    {XAL_TABLE_CLUE, "clue", "clues.txt", "xalClue.dat", "XalEditClue", KIND_CLUE},
    {XAL_TABLE_COMMAND, "command", "commands.txt", "xalCommand.dat", "XalEditCommand", KIND_COMMAND},
    {XAL_TABLE_DEATH, "death", "deaths.txt", "xalDeath.dat", "XalEditDeath", KIND_DEATH},
};

const KindNames* namesOf(XalTableKind kind) {
  for (const KindNames& names : kNames) {
    if (names.kind == kind) return &names;
  }
  return nullptr;
}

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only ASCII capitals are folded ('A' is 65, 'a' is 97); other bytes have to be equal as they
    // stand.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view baseName(std::string_view path) {
  // Takes the last separator of either style, whatever the platform. A path that ends in one
  // leaves an empty name, which matches no row.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string_view word(XalTableKind kind) {
  const KindNames* names = namesOf(kind);
  return names != nullptr ? names->word : std::string_view{};
}

XalTableKind fromWord(std::string_view text) {
  // Letter case counts here, unlike in fromFileName: "Talk" is unknown. kindOfSheet lower-cases
  // its word through key first.
  for (const KindNames& names : kNames) {
    if (names.word == text) return names.kind;
  }
  return XAL_TABLE_UNKNOWN;
}

XalTableKind fromFileName(std::string_view path) {
  const std::string_view base = baseName(path);
  for (const KindNames& names : kNames) {
    // The whole base name has to match, so "talk.txt.bak" is unknown.
    if (sameLetters(base, names.source) || sameLetters(base, names.record)) return names.kind;
  }
  return XAL_TABLE_UNKNOWN;
}

std::string_view sourceFileName(XalTableKind kind) {
  const KindNames* names = namesOf(kind);
  return names != nullptr ? names->source : std::string_view{};
}

std::string_view recordFileName(XalTableKind kind) {
  const KindNames* names = namesOf(kind);
  return names != nullptr ? names->record : std::string_view{};
}

std::string_view compilerName(XalTableKind kind) {
  const KindNames* names = namesOf(kind);
  return names != nullptr ? names->compiler : std::string_view{};
}

uint32_t recordKind(XalTableKind kind) {
  const KindNames* names = namesOf(kind);
  return names != nullptr ? names->recordKind : 0;
}

}  // namespace xal::kinds
