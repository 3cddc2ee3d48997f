// The registry of the five tables: each table's description, as its own
// folder gives it, and what a tool needs to run its compiler's parser without
// knowing its record type. Whatever differs by kind outside a table's folder
// is taken from here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/out_stream.h"
#include "core/parse_frame.h"
#include "core/table_description.h"

struct XalRegisteredTable {
  const XalTableDescription* description;
  // Reads the table with its compiler's parser (the file at `path`, or the
  // env's bytes), records from the env's arena; each complete record goes to
  // the env's record file when it has one. XAL_PARSE_OK or XAL_PARSE_FAILED.
  uint8_t (*readTable)(const char* path, XalEnv* env);
  // The same parse, heard field by field by the env's listener.
  uint8_t (*readHeard)(const char* path, XalEnv* env);
  // The compiler's parse into records linked from `*first` (null: none), kept
  // in the env's arena until it is released.
  uint8_t (*readRecords)(const char* path, XalEnv* env, const void** first);
  // Those records in the record file's layout; how many there are.
  uint64_t (*writeRecords)(const void* first, XalOut* file);
  // A whole run of the compiler's program, as its main runs it (the plain path
  // unless the env has a speed part).
  int (*runProgram)(int argc, const char* const* argv, XalEnv* env);
};

namespace xal::registry {

// The five, in the order the tables are listed everywhere: character, talk, clue, command, death.
std::span<const XalRegisteredTable> all();

// Their kinds, in that order.
std::vector<XalTableKind> kinds();

// The table of that kind, word ("talk"), class bits (KIND_TALK) or file
// name (a source name such as "talk.txt" or the default record file's,
// letter case and folders aside); null when there is none.
const XalRegisteredTable* ofKind(XalTableKind kind);
const XalRegisteredTable* ofWord(std::string_view word);
const XalRegisteredTable* ofClass(uint32_t classBits);
const XalRegisteredTable* ofFileName(std::string_view path);

// The kind words, for command-line choices; and joined ("character|talk|...") for usage texts.
std::vector<std::string> words();
std::string wordsJoined(std::string_view between = "|");

// Each table's first source name, or its default record file's, in words:
// "characters.txt, talk.txt, clues.txt, commands.txt or deaths.txt", with
// `last` before the last one.
std::string sourceNamesInWords(std::string_view last = " or ", std::string_view between = ", ");
std::string recordNamesInWords(std::string_view last = " or ", std::string_view between = ", ");

}  // namespace xal::registry
