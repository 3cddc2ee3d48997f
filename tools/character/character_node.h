// One character of the character table.
#pragma once

#include <cstdint>

#include "list_reader.h"
#include "text.h"

struct XalCharacterNode {
  uint32_t identifier;
  char* name;
  XalText description;
  XalIDUnNode* locations;  // head node (identifier 0), then one node per item
  XalCharacterNode* next;
};
