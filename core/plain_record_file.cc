// The record file of a run without a speed part, on the standard library:
// opened in binary after the verdict, removed when a write failed.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/driver.h"

namespace xal::driver {

bool openPlainRecordFile(XalRunFiles* files) {
  // Binary: the record bytes are the same on every platform.
  std::FILE* stream = std::fopen(files->recordPath, "wb");
  if (stream == nullptr) {
    xal::out_stream::text(files->console, xal::messages::kOutputOpenFailed);
    return false;
  }
  xal::out_stream::open(files->file, stream);
  files->fileOpen = true;
  return true;
}

void closeRecordFile(XalRunFiles* files) {
  if (xal::out_stream::close(files->file)) return;
  xal::out_stream::text(files->console, xal::messages::kOutputWriteFailed);
  // Only an ordinary file is removed: a device such as a full disk's stays.
  std::error_code error;
  if (std::filesystem::is_regular_file(files->recordPath, error)) std::filesystem::remove(files->recordPath, error);
}

}  // namespace xal::driver
