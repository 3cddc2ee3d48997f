// The character record's bytes in the record file.
#pragma once

#include "character_node.h"
#include "record_writer.h"

extern const XalLayout<XalCharacterNode> kCharacterLayout;
