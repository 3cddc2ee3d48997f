// The compiler's own parser, run on a console tail and a sink that writes
// nowhere, so that its arena is rewound behind every record.
#include "check/compiler_run.h"

#include "character.h"
#include "check/console_tail.h"
#include "clue.h"
#include "command.h"
#include "death.h"
#include "messages.h"
#include "talk.h"

namespace xal::check {

namespace {

// Records written nowhere: the parse rewinds its arena behind each one, as it
// does for a record file opened before the parse.
bool dropBytes(XalOut*, const char*, size_t) { return true; }
bool nothingFailed(XalOut*) { return true; }
XalOutDevice kNowhere{dropBytes, nullptr, nothingFailed, nothingFailed, nullptr};

std::string lastLine(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  const size_t lineFeed = text.rfind('\n');
  return lineFeed == std::string::npos ? text : text.substr(lineFeed + 1);
}

template <class Node>
XalCompilerVerdict runParser(const XalTool<Node>& tool, const char* path, std::string_view bytes) {
  XalCompilerVerdict verdict;
  XalConsoleTail console;
  XalArena arena;
  if (!xal::tail::start(&console)) {
    verdict.failed = true;
    verdict.message = "the compiler could not be run: no memory for its console";
    return verdict;
  }
  char dropped[4096];
  XalOut nowhere;
  nowhere.buffer = dropped;
  nowhere.capacity = sizeof dropped;
  nowhere.device = &kNowhere;
  XalEnv env{&arena, &console.out};
  env.recordFile = &nowhere;
  env.sourceBytes = bytes.data() != nullptr ? bytes.data() : "";
  env.sourceSize = bytes.size();
  Node* head = xal::arena::record<Node>(&arena);
  uint8_t result = XAL_PARSE_FAILED;
  if (head != nullptr) {
    result = tool.readFile(&head, path, &env);
  } else {
    xal::out::text(&console.out, xal::msg::kRecordAlloc);
  }
  const std::string printed = xal::tail::finish(&console);
  xal::arena::release(&arena);
  verdict.failed = xal::driver::verdict(result) == xal::msg::kFailed;
  if (verdict.failed) verdict.message = lastLine(printed);
  return verdict;
}

}  // namespace

XalCompilerVerdict runCompilerParser(XalTableKind kind, const char* path, std::string_view bytes) {
  switch (kind) {
    case XAL_TABLE_CHARACTER:
      return runParser(kCharacterTool, path, bytes);
    case XAL_TABLE_TALK:
      return runParser(kTalkTool, path, bytes);
    case XAL_TABLE_CLUE:
      return runParser(kClueTool, path, bytes);
    case XAL_TABLE_COMMAND:
      return runParser(kCommandTool, path, bytes);
    case XAL_TABLE_DEATH:
      return runParser(kDeathTool, path, bytes);
    case XAL_TABLE_UNKNOWN:
      break;
  }
  return XalCompilerVerdict{true, "no compiler for this kind of table"};
}

}  // namespace xal::check
