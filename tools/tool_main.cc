// The main of every compiler: the table's values, handed to the driver, with
// the speed part plugged in when the build has it. XAL_TOOL_HEADER and
// XAL_TOOL name the table's header and its tool.
#include XAL_TOOL_HEADER

#if XAL_FAST
#include "core/fast/fast_run.h"
#endif

int main(int argc, char** argv) {
#if XAL_FAST
  return xal::fast::main(XAL_TOOL, argc, argv);
#else
  return xal::driver::main(XAL_TOOL, argc, argv);
#endif
}
