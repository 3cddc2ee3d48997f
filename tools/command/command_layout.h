// The command record's bytes in the record file.
#pragma once

#include "record_writer.h"
#include "command_node.h"

extern const XalLayout<XalCommandNode> kCommandLayout;
