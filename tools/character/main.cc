// XalEditCharacter: compiles a character table into its record file.
#include "character_tool.h"

int main(int argc, char** argv) { return xal::driver::main(kCharacterTool, argc, argv); }
