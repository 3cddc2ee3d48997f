// Mapping a source file, and what the reader tells the mapping as it moves on.
#include "core/fast/mapped_source.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "core/fast/arena_pages.h"
#include "core/fast/page_worker.h"

namespace xal::fast {

namespace {

// Hands back the pages behind the reader and keeps those ahead asked for a
// step or two before it reaches them.
void moved(XalInPlace* self, const char* pos, const char* readyEnd) {
  auto* file = reinterpret_cast<XalMappedFile*>(self);
  xal::mapped_trail::passed(&file->trail, pos);
  // Asking on the reader's own thread costs what the faults it saves would.
  if (readyEnd == nullptr || file->trail.worker == nullptr) return;
  const char* mappedEnd = file->mapped + file->size;
  if (file->prefetched < mappedEnd && readyEnd + xal::mapped_trail::kStep >= file->prefetched) {
    const char* next = file->prefetched > readyEnd ? file->prefetched : readyEnd;
    const size_t ahead = static_cast<size_t>(mappedEnd - next);
    file->prefetched = next + (ahead < xal::mapped_trail::kStep ? ahead : xal::mapped_trail::kStep);
    xal::mapped_trail::prefetch(&file->trail, next, static_cast<size_t>(file->prefetched - next));
  }
}

bool closeMapped(XalInPlace* self, XalArena* keeper) {
  auto* file = reinterpret_cast<XalMappedFile*>(self);
  const bool closed = ::close(file->fd) == 0;
  void* map = const_cast<char*>(file->mapped);
  if (keeper != nullptr) {
    keepMapping(keeper, &file->trail.worker, map, file->size, file->device, file->inode);
  } else {
    xal::page_worker::stopAndUnmap(&file->trail.worker, map, file->size);
  }
  delete file;
  return closed;
}

bool mapFile(XalSource* source, int fd, const struct stat& info, size_t blockSize, bool pageWorker) {
  if (!S_ISREG(info.st_mode) || info.st_size <= 0) return false;
  auto* file = new (std::nothrow) XalMappedFile;
  if (file == nullptr) return false;
  const auto size = static_cast<size_t>(info.st_size);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) {
    delete file;
    return false;
  }
  file->inPlace = XalInPlace{moved, closeMapped};
  file->fd = fd;
  file->mapped = static_cast<const char*>(map);
  file->size = size;
  file->device = static_cast<uint64_t>(info.st_dev);
  file->inode = static_cast<uint64_t>(info.st_ino);
  file->trail = XalTrail{file->mapped, file->mapped + size, file->mapped};
  file->prefetched = file->mapped;
  if (pageWorker && size >= kXalLargeSource) file->trail.worker = xal::page_worker::start();
  xal::source_stream::openInPlace(source, file->mapped, size, blockSize, &file->inPlace);
  return true;
}

}  // namespace

xal::source_stream::OpenResult openSource(XalSource* source, const char* path, size_t blockSize, bool pageWorker) {
  *source = XalSource{};
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return xal::source_stream::OPEN_FAILED;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return xal::source_stream::OPEN_FAILED;
  }
  if (mapFile(source, fd, info, blockSize, pageWorker)) return xal::source_stream::OPEN_OK;
  // Opened once only: a pipe's writer must not see a second reader come and go.
  std::FILE* stream = ::fdopen(fd, "rb");
  if (stream == nullptr) {
    ::close(fd);
    return xal::source_stream::OPEN_FAILED;
  }
  return xal::source_stream::openStream(source, stream, blockSize);
}

const XalMappedFile* mappedFileOf(const XalSource* source) {
  if (source->holder == nullptr || source->holder->close != closeMapped) return nullptr;
  return reinterpret_cast<const XalMappedFile*>(source->holder);
}

}  // namespace xal::fast
