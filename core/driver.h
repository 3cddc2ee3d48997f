// The run sequence of every compiler, written once and given each table's
// values: usage, head record, parse, verdict, record file, writer, close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/messages.h"
#include "core/out_stream.h"
#include "core/parse_frame.h"
#include "core/record_writer.h"
#include "core/speed.h"
#include "core/zero_alloc.h"

template <class Node>
struct XalTool {
  std::string_view usage;
  const char* defaultRecordFile;
  uint32_t kind;
  uint8_t (*readFile)(Node** head, const char* path, XalEnv* env);
  const XalLayout<Node>* layout;
  bool readsAhead = false;     // an entry costs more to read than to write: a faster run may read ahead
  std::string_view name = {};  // the program's name, for --version
};

// The usage text of a compiler, which differs from the others only by its name.
template <size_t N>
struct XalUsageText {
  static constexpr std::string_view kBefore = "Usage:\n  ";
  static constexpr std::string_view kAfter =
      " <filename> [outputfile]\n"
      "    Where <filename> is the name of the file to be processed.\n"
      "    Outputfile is the name of the file to write to.\n\n";
  char text[kBefore.size() + (N - 1) + kAfter.size()] = {};

  constexpr explicit XalUsageText(const char (&name)[N]) {
    size_t at = 0;
    for (char c : kBefore) text[at++] = c;
    for (size_t i = 0; i + 1 < N; ++i) text[at++] = name[i];
    for (char c : kAfter) text[at++] = c;
  }
  constexpr std::string_view view() const { return std::string_view(text, sizeof text); }
};

namespace xal::driver {

inline std::string_view verdict(uint8_t parseResult) {
  return parseResult == XAL_PARSE_FAILED || parseResult == 0 ? xal::messages::kFailed : xal::messages::kDidntFail;
}

// A lone "--help" or "-h" prints the usage text and a line pointing at the
// man page and at xaledit, a lone "--version" the
// program's name and version; true when the argument was one of them.
bool answersQuestion(std::string_view usage, std::string_view name, const char* argument, XalOut* console);

// Opens the record file after the verdict, created or truncated; prints the failure line.
bool openPlainRecordFile(XalRunFiles* files);

// Flushes and closes the record file; after a write error prints its line and
// removes an incomplete regular file.
void closeRecordFile(XalRunFiles* files);

// The record file steps of a run without a speed part.
struct PlainRecordFile {
  static bool open(XalRunFiles* files) { return openPlainRecordFile(files); }
  static void close(XalRunFiles* files) { closeRecordFile(files); }
};

// One run on the given arena and console; the exit status is always 0. A
// program whose runs all have a speed part names `Plain` steps that are never
// taken, so that it carries no code for them.
template <class Node, class Plain = PlainRecordFile>
int run(const XalTool<Node>& tool, int argc, const char* const* argv, XalEnv* env) {
  // 1. The command line.
  if (argc < 2) {
    xal::out_stream::text(env->console, tool.usage);
    return 0;
  }
  if (argc == 2 && answersQuestion(tool.usage, tool.name, argv[1], env->console)) return 0;
  // 2. The head record.
  Node* head = xal::zero_alloc::record<Node>(env->arena);
  if (head == nullptr) {
    xal::out_stream::text(env->console, xal::messages::kRecordAlloc);
    xal::out_stream::text(env->console, xal::messages::kFailed);
    return 0;
  }
  XalOut file;
  XalRunFiles files{argv[1],
                    argc >= 3 ? argv[2] : tool.defaultRecordFile,
                    &file,
                    env->console,
                    env->arena,
                    xal::record_writer::writesRecords(tool.kind, *tool.layout),
                    tool.layout->echoes,
                    tool.readsAhead};
  XalSpeed* speed = env->speed;
  if (speed != nullptr) speed->beforeParse(speed, &files);
  env->recordFile = files.writtenDuringParse ? &file : nullptr;
  // 3. The parse.
  const uint8_t result = tool.readFile(&head, argv[1], env);
  env->recordFile = nullptr;
  // 4. The verdict.
  xal::out_stream::text(env->console, verdict(result));
  // 5. The record file, whatever the verdict.
  if (!files.fileOpen) {
    const bool opened = speed != nullptr ? speed->openRecordFile(speed, &files) : Plain::open(&files);
    if (!opened) return 0;
  }
  // 6. The writer.
  const XalRecordWalk walk = xal::record_writer::recordWalkOf(tool.kind, head->next, *tool.layout);
  if (speed == nullptr || !speed->walk(speed, &files, &walk)) {
    fnXalEditWriteList(tool.kind, head->next, &file, *tool.layout, env->console);
  }
  // 7. The close.
  if (speed != nullptr) {
    speed->endRun(speed, &files);
  } else {
    Plain::close(&files);
  }
  return 0;
}

// The whole program on the standard output: its console, its arena, one run.
template <class Node>
int main(const XalTool<Node>& tool, int argc, char** argv, XalSpeed* speed = nullptr) {
  XalArena arena;
  XalOut console;
  char spare[xal::out_stream::kSpareBuffer];
  if (!xal::out_stream::open(&console, stdout)) xal::out_stream::lend(&console, spare, sizeof spare);
  XalEnv env{&arena, &console};
  env.speed = speed;
  run(tool, argc, argv, &env);
  xal::out_stream::flush(&console);
  return 0;
}

}  // namespace xal::driver
