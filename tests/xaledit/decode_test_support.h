// What the decode and build tests share: a table compiled in-process by its
// real compiler's run sequence, and a record file decoded into memory.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "decode/decode.h"
#include "support/console.h"
#include "support/process.h"
#include "table_kind.h"
#include "table_registry.h"

namespace xaltest {

// A scratch folder in memory where the system has one (/dev/shm): the round
// trips write many small files, and a disk would make them slow.
class ScratchDir {
 public:
  ScratchDir() {
    std::error_code error;
    const bool inMemory = std::filesystem::is_directory("/dev/shm", error);
    std::string pattern =
        ((inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) / "xaledit-XXXXXX")
            .string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The record file that the compiler of `kind` writes for `source`.
inline std::string compileSource(XalTableKind kind, const std::string& source, const ScratchDir& dir) {
  const std::string sourcePath = dir.file("table.src");
  const std::string recordPath = dir.file("table.dat");
  writeFile(sourcePath, source);
  const char* argv[] = {"tool", sourcePath.c_str(), recordPath.c_str()};
  XalArena arena;
  XalOut console;  // the compiler's lines are not looked at: in memory, they cost no file
  xal::out::openMemory(&console);
  XalEnv env{&arena, &console};
  xal::registry::ofKind(kind)->runProgram(3, argv, &env);
  xal::out::close(&console);
  xal::arena::release(&arena);
  return readFile(recordPath);
}

struct Decoded {
  std::string text;
  XalDecodeSummary summary;
};

inline Decoded decodeToText(const std::string& records, XalTableKind kind, XalDecodeFormat format) {
  XalOut out;
  xal::out::openMemory(&out);
  Decoded decoded;
  decoded.summary = xal::decode::decodeRecords(records, kind, format, &out);
  decoded.text.assign(out.buffer != nullptr ? out.buffer : "", out.used);
  xal::out::close(&out);
  return decoded;
}

}  // namespace xaltest
