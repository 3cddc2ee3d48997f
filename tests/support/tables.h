// The five tables as the tests know them: each one's name, compiler, record
// kind and default record file, written out here rather than taken from the
// code under test.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

namespace xaltest {

enum class Table { kCharacter, kTalk, kClue, kCommand, kDeath };

struct TableInfo {
  Table table;
  const char* name;               // "death": its folder of golden cases, its part of test names
  const char* program;            // "XalEditDeath"
  uint32_t kind;                  // the class its keywords and identifiers carry
  const char* defaultRecordFile;  // written when the command line names none
};

inline constexpr TableInfo kTables[] = {
    {Table::kCharacter, "character", "XalEditCharacter", 0x08000000u, "xalCharacter.dat"},
    {Table::kTalk, "talk", "XalEditTalk", 0x80000000u, "xalTalk.dat"},
    {Table::kClue, "clue", "XalEditClue", 0x20000000u, "xalClue.dat"},
    {Table::kCommand, "command", "XalEditCommand", 0x40000000u, "xalCommand.dat"},
    {Table::kDeath, "death", "XalEditDeath", 0x10000000u, "xalDeath.dat"},
};

inline constexpr Table kAllTables[] = {Table::kCharacter, Table::kTalk, Table::kClue, Table::kCommand, Table::kDeath};

inline const TableInfo& infoOf(Table t) { return kTables[static_cast<int>(t)]; }
inline std::string tableName(Table t) { return infoOf(t).name; }
inline std::string compilerOf(Table t) { return infoOf(t).program; }

// The table of that name ("talk"); a name of no table is a slip in the test.
inline Table tableNamed(std::string_view name) {
  for (const TableInfo& info : kTables) {
    if (name == info.name) return info.table;
  }
  std::abort();
}

inline constexpr uint32_t kCharacterKind = 0x08000000u;
inline constexpr uint32_t kDeathKind = 0x10000000u;

// A text as a part of a test's name: every byte but a letter or digit becomes '_'.
inline std::string caseName(std::string name) {
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Test names and failure reports show the table by its name.
inline void PrintTo(Table t, std::ostream* os) { *os << tableName(t); }

}  // namespace xaltest
