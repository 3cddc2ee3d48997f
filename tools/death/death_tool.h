// The death compiler's values for the driver.
#pragma once

#include "death_node.h"
#include "driver.h"

extern const XalTool<XalDeathNode> kDeathTool;
