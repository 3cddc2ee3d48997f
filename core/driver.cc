// The questions a lone argument may ask.
#include "driver.h"

#include <string_view>

#include "xal_version.h"

namespace xal::driver {

bool answersQuestion(std::string_view usage, std::string_view name, const char* argument, XalOut* console) {
  const std::string_view asked = argument;
  if (asked == "--help" || asked == "-h") {
    // The usage text stays as it always was; the pointer to more follows it.
    xal::out::text(console, usage);
    xal::out::text(console, "More: man ");
    xal::out::text(console, name);
    xal::out::text(console, " for the table's format; xaledit --help to check, build, decode and compare tables.\n");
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
