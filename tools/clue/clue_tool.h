// The clue compiler's values for the driver.
#pragma once

#include "clue_node.h"
#include "driver.h"

extern const XalTool<XalClueNode> kClueTool;
