// The character record's bytes in the record file.
#pragma once

#include "record_writer.h"
#include "character_node.h"

extern const XalLayout<XalCharacterNode> kCharacterLayout;
