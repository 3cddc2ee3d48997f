// xaledit's exit statuses, the same for every subcommand.
#pragma once

enum XalExitStatus : int {
  XAL_EXIT_OK = 0,      // done: no table has an error (nor a warning, under --werror)
  XAL_EXIT_FAILED = 1,  // a table has an error, or a record file is faulty or could not be written
  XAL_EXIT_USAGE = 2,   // a usage error, or a file that cannot be read
};
