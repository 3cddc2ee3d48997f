// Memory run out: one line on standard error and exit status 2, for every
// subcommand, from an allocation that fails anywhere.
#pragma once

namespace xal::out_of_memory {

// Prints "xaledit: error: out of memory" and ends the process with status 2,
// allocating nothing. It is the new handler xaledit's main installs, and what a
// C call that failed for want of memory (errno ENOMEM) is told to.
[[noreturn]] void stop();

}  // namespace xal::out_of_memory
