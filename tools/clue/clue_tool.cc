// XalEditClue: usage, default record file and record kind.
#include "clue_tool.h"

#include "clue_layout.h"
#include "clue_parser.h"

const XalTool<XalClueNode> kClueTool{
    "Usage:\n  XalEditClue <filename> [outputfile]\n"
    "    Where <filename> is the name of the file to be processed.\n"
    "    Outputfile is the name of the file to write to.\n\n",
    "xalClue.dat",
    KIND_CLUE,
    fnXalEditReadFile,
    &kClueLayout,
    true,  // its identifier fields cost more to read than its record costs to write
};
