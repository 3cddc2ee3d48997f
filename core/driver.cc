// The driver's steps that do not depend on the record type.
#include "driver.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "xal_version.h"

namespace xal::driver {

bool answersQuestion(std::string_view usage, std::string_view name, const char* argument, XalOut* console) {
  const std::string_view asked = argument;
  if (asked == "--help" || asked == "-h") {
    xal::out::text(console, usage);
    return true;
  }
  if (asked == "--version") {
    xal::out::text(console, name);
    xal::out::byte(console, ' ');
    xal::out::text(console, XAL_VERSION);
    xal::out::byte(console, '\n');
    return true;
  }
  return false;
}

bool openRecordFile(XalRunFiles* files) {
  // Binary: the record bytes are the same on every platform.
  std::FILE* stream = std::fopen(files->recordPath, "wb");
  if (stream == nullptr) {
    xal::out::text(files->console, xal::msg::kOutputOpenFailed);
    return false;
  }
  xal::out::open(files->file, stream);
  files->fileOpen = true;
  return true;
}

void closeRecordFile(XalRunFiles* files) {
  if (xal::out::close(files->file)) return;
  xal::out::text(files->console, xal::msg::kOutputWriteFailed);
  // Only an ordinary file is removed: a device such as a full disk's stays.
  std::error_code error;
  if (std::filesystem::is_regular_file(files->recordPath, error)) std::filesystem::remove(files->recordPath, error);
}

}  // namespace xal::driver
