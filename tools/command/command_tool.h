// The command compiler's values for the driver.
#pragma once

#include "driver.h"
#include "command_node.h"

extern const XalTool<XalCommandNode> kCommandTool;
