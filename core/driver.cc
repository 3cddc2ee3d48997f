// The questions a lone argument may ask.
#include "core/driver.h"

#include <string_view>

#include "generated/xal_version.h"

namespace xal::driver {

bool answersQuestion(std::string_view usage, std::string_view name, const char* argument, XalOut* console) {
  const std::string_view asked = argument;
  if (asked == "--help" || asked == "-h") {
    // The usage text stays as it always was; the pointer to more follows it.
    xal::out_stream::text(console, usage);
    xal::out_stream::text(console, "More: man ");
    xal::out_stream::text(console, name);
    xal::out_stream::text(console,
                          " for the table's format; xaledit --help to check, build, decode and compare tables.\n");
    return true;
  }
  if (asked == "--version") {
    xal::out_stream::text(console, name);
    xal::out_stream::byte(console, ' ');
    xal::out_stream::text(console, XAL_VERSION);
    xal::out_stream::byte(console, '\n');
    return true;
  }
  return false;
}

}  // namespace xal::driver
