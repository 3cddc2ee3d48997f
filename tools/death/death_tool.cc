// XalEditDeath: usage, default record file and record kind.
#include "death_tool.h"

#include "death_layout.h"
#include "death_parser.h"

const XalTool<XalDeathNode> kDeathTool{
    "Usage:\n  XalEditDeath <filename> [outputfile]\n"
    "    Where <filename> is the name of the file to be processed.\n"
    "    Outputfile is the name of the file to write to.\n\n",
    "xalDeath.dat",
    KIND_DEATH,
    fnXalEditReadFile,
    &kDeathLayout,
};
