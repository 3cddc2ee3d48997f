// Through the same replacement that build uses for record files.
#include "tools/xaledit/sheet/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/xaledit/platform/replace_file.h"

namespace xal::sheet {

// Writes the pieces to a temporary file and renames it over the path only after writing, flushing,
// settling and closing have all succeeded. The one-text form passes its bytes on as a span of one.
// After a failure `ok` skips the later steps, but the stream is still closed and the temporary
// discarded.
bool writeWhole(const std::string& path, std::string_view bytes, std::string* error) {
  return writeWhole(path, std::span<const std::string_view>(&bytes, 1), error);
}

bool writeWhole(const std::string& path, std::span<const std::string_view> pieces, std::string* error) {
  std::string temporary;
  std::FILE* stream = xal::replace_file::createBeside(path, &temporary, error);
  if (stream == nullptr) return false;
  bool ok = true;
  for (const std::string_view bytes : pieces) {
    ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  }
  ok = ok && std::fflush(stream) == 0;
  if (!ok) *error = std::strerror(errno);
  ok = ok && xal::replace_file::settle(stream, false, 0, error);
  // Closing can fail too; an earlier failure keeps its own message.
  if (std::fclose(stream) != 0 && ok) {
    *error = std::strerror(errno);
    ok = false;
  }
  ok = ok && xal::replace_file::renameOver(temporary, path, error);
  if (!ok) xal::replace_file::discard(temporary);
  return ok;
}

}  // namespace xal::sheet
