// XalEditCommand: compiles a command table into its record file.
#include "command_tool.h"

int main(int argc, char** argv) { return xal::driver::main(kCommandTool, argc, argv); }
