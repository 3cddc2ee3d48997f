// One clue of the clue table.
#pragma once

#include <cstdint>

#include "list_reader.h"
#include "text.h"

struct XalClueNode {
  uint32_t identifier;
  XalIDUnNode* attachedTo;  // head node (identifier 0), then one node per item
  XalText details;
  XalClueNode* next;
};
