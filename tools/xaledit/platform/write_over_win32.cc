// A file written in place through the C runtime: Windows gives no hard link
// count here, so this serves only where a caller asks for it.
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/xaledit/platform/write_over.h"

namespace xal::write_over::system {

bool writeInPlace(const std::string& path, std::string_view bytes, std::string* why) {
  std::FILE* stream = std::fopen(path.c_str(), "r+b");
  if (stream == nullptr) {
    *why = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0 &&
            ::_chsize_s(::_fileno(stream), static_cast<__int64>(bytes.size())) == 0 &&
            ::_commit(::_fileno(stream)) == 0;
  if (!ok) *why = std::strerror(errno);
  if (std::fclose(stream) != 0 && ok) {
    *why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

bool mayGive(unsigned owner, unsigned group) {
  // Files have no owner and group here that a new file would lose.
  (void)owner;
  (void)group;
  return true;
}

}  // namespace xal::write_over::system
