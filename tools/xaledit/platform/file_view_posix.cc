// Read-only views of whole files through mmap. The path is looked at before
// it is opened: opening a named pipe would wait for a writer.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/xaledit/platform/file_kind.h"
#include "tools/xaledit/platform/file_view.h"

namespace xal::file_view {

// The view is reset before anything can fail, so a refused file leaves it empty; a mapping it
// still held would not be unmapped here.
XalFileResult open(XalFileView* file, const char* path, std::string* error) {
  *file = XalFileView{};
  const XalFileResult refused = xal::file_kind::readableRegular(path, error);
  if (refused != XAL_FILE_OK) return refused;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe swapped in since is not waited on
  if (fd < 0) {
    *error = std::strerror(errno);
    return XAL_FILE_FAILED;
  }
  struct stat status {};
  // Kind and size are taken from the descriptor, since the path may name another file by now than
  // the one looked at above.
  if (::fstat(fd, &status) != 0) {
    *error = std::strerror(errno);
    ::close(fd);
    return XAL_FILE_FAILED;
  }
  if (!S_ISREG(status.st_mode)) {
    const bool folder = S_ISDIR(status.st_mode);
    *error = folder ? xal::file_kind::kFolder : xal::file_kind::kNotRegular;
    ::close(fd);
    return folder ? XAL_FILE_FOLDER : XAL_FILE_NOT_REGULAR;
  }
  const auto size = static_cast<size_t>(status.st_size);
  // mmap refuses a length of zero, so an empty file succeeds with null data and size 0.
  if (size > 0) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
      *error = std::strerror(errno);
      ::close(fd);
      return XAL_FILE_FAILED;
    }
    ::madvise(map, size, MADV_SEQUENTIAL);  // read once, front to back
    file->data = static_cast<const char*>(map);
  }
  file->size = size;
  ::close(fd);
  return XAL_FILE_OK;
}

void releaseBefore(const XalFileView& file, size_t offset) {
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, offset 10000 gives 8192: the page holding the offset stays.
  const size_t whole = offset < file.size ? offset / page * page : file.size / page * page;
  if (file.data != nullptr && whole > 0) ::madvise(const_cast<char*>(file.data), whole, MADV_DONTNEED);
}

void releaseBetween(const XalFileView& file, size_t from, size_t to) {
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // The start rounds up and the end down, sparing pages shared with neighbouring stretches: 5000
  // to 13000 releases 8192 to 12288, while 5000 to 8000 releases nothing.
  const size_t first = (from + page - 1) / page * page;
  const size_t end = (to < file.size ? to : file.size) / page * page;
  if (file.data != nullptr && first < end) ::madvise(const_cast<char*>(file.data) + first, end - first, MADV_DONTNEED);
}

void close(XalFileView* file) {
  // Empty and failed views have null data and nothing to unmap; the reset makes a second close do
  // nothing.
  if (file->data != nullptr) ::munmap(const_cast<char*>(file->data), file->size);
  *file = XalFileView{};
}

}  // namespace xal::file_view
