// The questions a lone argument may ask.
#include "driver.h"

#include <string_view>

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

}  // namespace xal::driver
