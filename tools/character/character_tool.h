// The character compiler's values for the driver.
#pragma once

#include "driver.h"
#include "character_node.h"

extern const XalTool<XalCharacterNode> kCharacterTool;
