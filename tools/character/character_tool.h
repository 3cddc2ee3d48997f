// The character compiler's values for the driver.
#pragma once

#include "character_node.h"
#include "driver.h"

extern const XalTool<XalCharacterNode> kCharacterTool;
