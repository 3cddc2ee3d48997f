// Temporary folders and whole files for the tests.
#include "tests/support/files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace xaltest {

// Gives tests a folder of their own and moves whole files as byte strings, without newline
// translation. Failing to create the folder aborts the run, while reading a missing file gives an
// empty string.
TempDir::TempDir(Place place) {
  std::error_code error;
  const bool inMemory = place == kInMemory && std::filesystem::is_directory("/dev/shm", error);
  const std::filesystem::path parent =
      inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (parent / "xaltest-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  // Taking the error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  // Tells a missing file from an empty one, as both give an empty string.
  if (exists != nullptr) *exists = static_cast<bool>(in);
  std::string bytes;
  char chunk[1 << 16];  // whole blocks: a character at a time costs seconds on large files in a debug build
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.append(chunk, static_cast<size_t>(in.gcount()));
  return bytes;
}

std::string readDescriptor(int fd) {
  std::string all;
  char chunk[1 << 16];
  for (off_t at = 0;;) {
    // Reading at an explicit offset leaves the descriptor's own position alone, so a console can
    // be read and then written further.
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n <= 0) break;
    all.append(chunk, static_cast<size_t>(n));
    at += n;
  }
  return all;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> listFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace xaltest
