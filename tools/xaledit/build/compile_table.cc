// The compilers' own parse and layout, run without their console: the
// records go to a temporary file in the record file's folder, which is
// flushed to disk and then renamed over the old record file.
#include "build/compile_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "character.h"
#include "clue.h"
#include "command.h"
#include "death.h"
#include "platform/replace_file.h"
#include "talk.h"

namespace xal::build {

namespace {

// The last line the parser printed: on a failure, its reason.
std::string lastLine(const XalOut& console) {
  std::string_view text(console.buffer != nullptr ? console.buffer : "", console.used);
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const size_t start = text.rfind('\n');
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

template <class Node>
uint64_t countRecords(const Node* first) {
  uint64_t count = 0;
  for (const Node* record = first; record != nullptr; record = record->next) ++count;
  return count;
}

// Writes the records to a temporary file and renames it over the target.
template <class Node>
XalCompileOutcome writeRecords(const XalTool<Node>& tool, const Node* first, const XalOutputTarget& target) {
  XalCompileOutcome outcome;
  outcome.result = XAL_COMPILE_WRITE_FAILED;
  std::string temporary;
  std::FILE* stream = xal::replace::createBeside(target.path, &temporary, &outcome.message);
  if (stream == nullptr) return outcome;
  XalOut file;
  xal::out::open(&file, stream);
  fnXalEditWriteList(tool.kind, first, &file, *tool.layout, nullptr);
  std::string reason;
  bool ok = xal::out::flush(&file);
  if (!ok) reason = std::strerror(errno);
  if (ok) ok = xal::replace::settle(stream, target.exists, target.mode, &reason);
  const bool closed = xal::out::close(&file);
  if (ok && !closed) reason = std::strerror(errno);
  ok = ok && closed;
  if (ok && xal::replace::renameOver(temporary, target.path, &reason)) {
    outcome.result = XAL_COMPILE_WRITTEN;
    outcome.records = countRecords(first);
    return outcome;
  }
  outcome.message = "cannot write " + target.path + ": " + reason;
  xal::replace::discard(temporary);
  return outcome;
}

template <class Node>
XalCompileOutcome compileWith(const XalTool<Node>& tool, const std::string& sourcePath, const XalOutputTarget& target,
                              const std::string* bytes) {
  XalArena arena;
  XalOut console;  // the compiler's lines: only a failure's is shown
  xal::out::openMemory(&console);
  XalEnv env{&arena, &console};
  if (bytes != nullptr) {
    env.sourceBytes = bytes->data();
    env.sourceSize = bytes->size();
  }
  XalCompileOutcome outcome;
  Node* head = xal::arena::record<Node>(&arena);
  if (head == nullptr) {
    outcome.message = std::string(xal::msg::kRecordAlloc.substr(0, xal::msg::kRecordAlloc.size() - 1));
  } else if (const uint8_t result = tool.readFile(&head, sourcePath.c_str(), &env);
             result == XAL_PARSE_FAILED || result == 0) {
    outcome.message = lastLine(console);
  } else {
    outcome = writeRecords(tool, head->next, target);  // the records may point into the mapped source: written first
  }
  xal::out::close(&console);
  xal::arena::release(&arena);
  return outcome;
}

}  // namespace

XalCompileOutcome compileTable(const std::string& sourcePath, XalTableKind kind, const XalOutputTarget& target,
                               const std::string* bytes) {
  switch (kind) {
    case XAL_TABLE_CHARACTER:
      return compileWith(kCharacterTool, sourcePath, target, bytes);
    case XAL_TABLE_TALK:
      return compileWith(kTalkTool, sourcePath, target, bytes);
    case XAL_TABLE_CLUE:
      return compileWith(kClueTool, sourcePath, target, bytes);
    case XAL_TABLE_COMMAND:
      return compileWith(kCommandTool, sourcePath, target, bytes);
    case XAL_TABLE_DEATH:
      return compileWith(kDeathTool, sourcePath, target, bytes);
    default:
      return XalCompileOutcome{XAL_COMPILE_REJECTED, 0, "no compiler for this kind"};
  }
}

}  // namespace xal::build
