// XalEditDeath: compiles a death table into its record file.
#include "death_tool.h"

int main(int argc, char** argv) { return xal::driver::main(kDeathTool, argc, argv); }
