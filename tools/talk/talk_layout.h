// The talk record's bytes in the record file.
#pragma once

#include "record_writer.h"
#include "talk_node.h"

extern const XalLayout<XalTalkNode> kTalkLayout;
