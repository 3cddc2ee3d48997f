// Test support: fresh temporary folders and whole-file reads and writes.
#pragma once

#include <string>
#include <vector>

namespace xaltest {

// A fresh, empty folder under the system's temporary folder, or in memory
// (/dev/shm, where the system has it) for tests that write many small files;
// removed on destruction.
class TempDir {
 public:
  enum Place { kTemporaryFolder, kInMemory };
  explicit TempDir(Place place = kTemporaryFolder);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path, bool* exists = nullptr);
std::string readDescriptor(int fd);  // every byte of the open file, from its start, wherever it stands
void writeFile(const std::string& path, const std::string& bytes);
std::vector<std::string> listFiles(const std::string& folder);  // sorted names

}  // namespace xaltest
