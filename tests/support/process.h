// Test support: fresh temporary folders, whole-file reads and writes, and
// running a built compiler as a child process with its output captured.
#pragma once

#include <string>
#include <vector>

namespace xaltest {

struct RunResult {
  int exitStatus = -1;  // -1 when the child did not exit normally
  int signal = 0;
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the child's peak resident memory; the test process's at the fork counts too
};

// A fresh, empty folder under the system's temporary folder; removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path, bool* exists = nullptr);
void writeFile(const std::string& path, const std::string& bytes);
std::vector<std::string> listFiles(const std::string& folder);  // sorted names

// Runs `program` with `args` in `folder`; standard input is /dev/null.
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& folder);

// Path of a built compiler, e.g. tool("XalEditDeath").
std::string tool(const std::string& name);

}  // namespace xaltest
