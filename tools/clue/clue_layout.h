// The clue record's bytes in the record file.
#pragma once

#include "clue_node.h"
#include "record_writer.h"

extern const XalLayout<XalClueNode> kClueLayout;
