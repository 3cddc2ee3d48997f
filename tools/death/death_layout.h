// The death record's bytes in the record file.
#pragma once

#include "death_node.h"
#include "record_writer.h"

extern const XalLayout<XalDeathNode> kDeathLayout;
