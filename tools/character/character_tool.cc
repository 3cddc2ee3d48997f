// XalEditCharacter: usage, default record file and record kind.
#include "character_tool.h"

#include "character_layout.h"
#include "character_parser.h"

const XalTool<XalCharacterNode> kCharacterTool{
    "Usage:\n  XalEditCharacter <filename> [outputfile]\n"
    "    Where <filename> is the name of the file to be processed.\n"
    "    Outputfile is the name of the file to write to.\n\n",
    "xalCharacter.dat",
    KIND_CHARACTER,
    fnXalEditReadFile,
    &kCharacterLayout,
    true,  // its lists and kept records cost more to read than to write
};
