// XalEditClue: compiles a clue table into its record file.
#include "clue_tool.h"

int main(int argc, char** argv) { return xal::driver::main(kClueTool, argc, argv); }
