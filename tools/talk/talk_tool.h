// The talk compiler's values for the driver.
#pragma once

#include "driver.h"
#include "talk_node.h"

extern const XalTool<XalTalkNode> kTalkTool;
