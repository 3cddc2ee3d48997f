// The clue record's bytes in the record file.
#pragma once

#include "record_writer.h"
#include "clue_node.h"

extern const XalLayout<XalClueNode> kClueLayout;
