// XalEditCommand: usage, default record file and record kind.
#include "command_tool.h"

#include "command_layout.h"
#include "command_parser.h"

// Binds the command parser and layout into the driver's tool by position, so these values must
// keep the order of XalTool's members.
const XalTool<XalCommandNode> kCommandTool{
    "Usage:\n  XalEditCommand <filename> [outputfile]\n"
    "    Where <filename> is the name of the file to be processed.\n"
    "    Outputfile is the name of the file to write to.\n\n",
    "xalCommand.dat",
    KIND_COMMAND,
    fnXalEditReadFile,
    &kCommandLayout,
};
