// XalEditTalk: compiles a talk table into its record file.
#include "talk_tool.h"

int main(int argc, char** argv) { return xal::driver::main(kTalkTool, argc, argv); }
