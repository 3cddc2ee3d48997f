// The five tables, one line each.
#include "tools/registry/table_registry.h"

#include "core/ascii_case.h"
#include "tools/character/character.h"
#include "tools/character/character_description.h"
#include "tools/clue/clue.h"
#include "tools/clue/clue_description.h"
#include "tools/command/command.h"
#include "tools/command/command_description.h"
#include "tools/death/death.h"
#include "tools/death/death_description.h"
#include "tools/talk/talk.h"
#include "tools/talk/talk_description.h"

namespace xal::registry {

namespace {

// A head record from the env's arena, then the table's parse behind it.
template <class Node, uint8_t (*parse)(Node**, const char*, XalEnv*)>
uint8_t readBehindHead(const char* path, XalEnv* env) {
  // The head is a placeholder that carries no table line: the parser links its records behind it,
  // which gives the first record a predecessor like the others.
  Node* head = xal::zero_alloc::record<Node>(env->arena);
  if (head == nullptr) {
    xal::out_stream::text(env->console, xal::messages::kRecordAlloc);
    return XAL_PARSE_FAILED;
  }
  // The head pointer is local and is dropped on return, so callers get just the result. What was
  // read reaches them through the env, by its record file or its listener.
  return parse(&head, path, env);
}

template <class Node>
uint8_t readRecords(const char* path, XalEnv* env, const void** first) {
  *first = nullptr;
  // The caller's pointer is null before this allocation is tried, so running out of memory here
  // leaves an empty list and not a stale pointer.
  Node* head = xal::zero_alloc::record<Node>(env->arena);
  if (head == nullptr) {
    xal::out_stream::text(env->console, xal::messages::kRecordAlloc);
    return XAL_PARSE_FAILED;
  }
  // The type of head picks the overload, since each table declares its own fnXalEditReadFile for
  // its own node type.
  const uint8_t result = fnXalEditReadFile(&head, path, env);
  *first = head->next;
  // The list is handed over whatever the result, so a caller must look at the result before
  // treating the records as a whole table.
  return result;
}

template <class Node, const XalTool<Node>& tool>
uint64_t writeRecords(const void* first, XalOut* file) {
  // The cast is unchecked: the pointer must come from readRecords of the same table, or be null,
  // which counts as no records.
  const auto* records = static_cast<const Node*>(first);
  fnXalEditWriteList(tool.kind, records, file, *tool.layout, nullptr);
  uint64_t count = 0;
  // The count comes from walking the list, not from the writer, so it says nothing about whether
  // the write succeeded; that has to be read from the file's own state.
  for (const Node* record = records; record != nullptr; record = record->next) ++count;
  return count;
}

template <class Node, const XalTool<Node>& tool>
int runProgram(int argc, const char* const* argv, XalEnv* env) {
  return xal::driver::run(tool, argc, argv, env);
}

template <class Node, const XalTool<Node>& tool>
constexpr XalRegisteredTable entryOf(const XalTableDescription* description) {
  // The values fill XalRegisteredTable by position. The two readBehindHead entries have the same
  // signature, so swapping them would still compile.
  return {description,
          readBehindHead<Node, fnXalEditReadFile>,
          readBehindHead<Node, readTableHeard>,
          readRecords<Node>,
          writeRecords<Node, tool>,
          runProgram<Node, tool>};
}

// The order here is the order of kinds, words and joined names. The lookups return pointers into
// this array, which stay valid for the whole run.
const XalRegisteredTable kTables[] = {
    entryOf<XalCharacterNode, kCharacterTool>(&kCharacterDescription),
    entryOf<XalTalkNode, kTalkTool>(&kTalkDescription),
    entryOf<XalClueNode, kClueTool>(&kClueDescription),
    entryOf<XalCommandNode, kCommandTool>(&kCommandDescription),
    entryOf<XalDeathNode, kDeathTool>(&kDeathDescription),
};

// A description must list at least one source file, because front on an empty list is undefined.
std::string_view firstSourceName(const XalTableDescription& table) { return table.sourceFiles.front(); }
std::string_view recordName(const XalTableDescription& table) { return table.recordFile; }

std::string namesInWords(std::string_view (*nameOf)(const XalTableDescription&), std::string_view last,
                         std::string_view between) {
  std::string names;
  for (size_t i = 0; i < std::size(kTables); ++i) {
    // With five tables, i = 0 gets no separator, 1 to 3 get `between` and 4 gets `last`, giving
    // "a, b, c, d or e".
    if (i > 0) names += i + 1 == std::size(kTables) ? last : between;
    names += nameOf(*kTables[i].description);
  }
  return names;
}

std::string_view baseName(std::string_view path) {
  // Both separators count on every platform: "data\talk.txt" has its last one at 4 and yields
  // "talk.txt". A path ending in a separator yields an empty name.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::span<const XalRegisteredTable> all() { return kTables; }

std::vector<XalTableKind> kinds() {
  std::vector<XalTableKind> listed;
  for (const XalRegisteredTable& table : kTables) listed.push_back(table.description->kind);
  return listed;
}

const XalRegisteredTable* ofKind(XalTableKind kind) {
  for (const XalRegisteredTable& table : kTables) {
    if (table.description->kind == kind) return &table;
  }
  return nullptr;
}

const XalRegisteredTable* ofWord(std::string_view word) {
  for (const XalRegisteredTable& table : kTables) {
    // Words are compared exactly, so "Talk" finds nothing here, although file names are matched
    // without regard to letter case.
    if (table.description->word == word) return &table;
  }
  return nullptr;
}

const XalRegisteredTable* ofClass(uint32_t classBits) {
  for (const XalRegisteredTable& table : kTables) {
    if (table.description->classBits == classBits) return &table;
  }
  return nullptr;
}

const XalRegisteredTable* ofFileName(std::string_view path) {
  const std::string_view base = baseName(path);
  for (const XalRegisteredTable& table : kTables) {
    if (xal::ascii_case::sameLetters(base, table.description->recordFile)) return &table;
    for (const std::string_view source : table.description->sourceFiles) {
      if (xal::ascii_case::sameLetters(base, source)) return &table;
    }
  }
  return nullptr;
}

std::vector<std::string> words() {
  std::vector<std::string> listed;
  for (const XalRegisteredTable& table : kTables) listed.emplace_back(table.description->word);
  return listed;
}

std::string wordsJoined(std::string_view between) {
  std::string joined;
  for (const XalRegisteredTable& table : kTables) {
    // The separator depends on text being there already, so this relies on the first word not
    // being empty.
    if (!joined.empty()) joined += between;
    joined += table.description->word;
  }
  return joined;
}

std::string sourceNamesInWords(std::string_view last, std::string_view between) {
  return namesInWords(firstSourceName, last, between);
}

std::string recordNamesInWords(std::string_view last, std::string_view between) {
  return namesInWords(recordName, last, between);
}

}  // namespace xal::registry
