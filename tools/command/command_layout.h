// The command record's bytes in the record file.
#pragma once

#include "command_node.h"
#include "record_writer.h"

extern const XalLayout<XalCommandNode> kCommandLayout;
