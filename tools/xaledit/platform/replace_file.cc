// The temporary file's name and its leftovers, the same on every system: the
// name ".NAME.new-PID-N" tells which process made it.
#include "tools/xaledit/platform/replace_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace xal::replace_file {

namespace {

struct PathParts {
  std::string folder;  // with its separator, or empty for the current folder
  std::string name;
};

PathParts partsOf(const std::string& path) {
  const size_t separator = system::lastSeparator(path);
  if (separator == std::string::npos) return {"", path};
  return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

std::string leftoverPrefix(const std::string& name) { return "." + name + ".new-"; }

// The process id in a leftover's name after its prefix ("PID-N"); false when the rest is not of that shape.
bool leftoverProcess(const std::string& rest, unsigned long* id) {
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) return false;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
  }
  *id = std::strtoul(rest.substr(0, dash).c_str(), nullptr, 10);
  return true;
}

}  // namespace

std::FILE* createBeside(const std::string& path, std::string* temporary, std::string* error) {
  const PathParts parts = partsOf(path);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    *temporary =
        parts.folder + leftoverPrefix(parts.name) + std::to_string(system::processId()) + "-" + std::to_string(attempt);
    errno = 0;
    std::FILE* stream = system::createExclusive(*temporary);
    if (stream != nullptr) return stream;
    if (errno != EEXIST) break;
  }
  *error = "cannot create a file beside " + path + ": " + std::strerror(errno);
  return nullptr;
}

void discard(const std::string& temporary) { std::remove(temporary.c_str()); }

void sweepLeftovers(const std::string& path, std::vector<std::string>* removed, std::vector<std::string>* kept) {
  const PathParts parts = partsOf(path);
  const std::string prefix = leftoverPrefix(parts.name);
  std::error_code failure;
  const std::filesystem::path folder(parts.folder.empty() ? std::string(".") : parts.folder);
  for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
    const std::string name = entry.path().filename().string();
    unsigned long id = 0;
    if (name.compare(0, prefix.size(), prefix) != 0 || !leftoverProcess(name.substr(prefix.size()), &id)) continue;
    if (!entry.is_regular_file(failure)) continue;
    const std::string shown = parts.folder + name;
    if (id != system::processId() && system::processRuns(id)) {
      kept->push_back(shown);
    } else if (std::remove(shown.c_str()) == 0) {
      removed->push_back(shown);
    } else {
      kept->push_back(shown);
    }
  }
}

}  // namespace xal::replace_file
