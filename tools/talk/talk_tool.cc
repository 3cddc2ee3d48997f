// XalEditTalk: usage, default record file and record kind.
#include "talk_tool.h"

#include "talk_layout.h"
#include "talk_parser.h"

const XalTool<XalTalkNode> kTalkTool{
    "Usage:\n  XalEditTalk <filename> [outputfile]\n"
    "    Where <filename> is the name of the file to be processed.\n"
    "    Outputfile is the name of the file to write to.\n\n",
    "xalTalk.dat",
    KIND_TALK,
    fnXalEditReadFile,
    &kTalkLayout,
    true,  // its identifier fields cost more to read than its record costs to write
};
