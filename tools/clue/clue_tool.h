// The clue compiler's values for the driver.
#pragma once

#include "driver.h"
#include "clue_node.h"

extern const XalTool<XalClueNode> kClueTool;
