// The command compiler's values for the driver.
#pragma once

#include "command_node.h"
#include "driver.h"

extern const XalTool<XalCommandNode> kCommandTool;
