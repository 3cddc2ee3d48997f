// One character of the character table.
#pragma once

#include <cstdint>

#include "list_reader.h"

struct XalCharacterNode {
  uint32_t identifier;
  char* name;
  char* description;
  XalIDUnNode* locations;  // head node (identifier 0), then one node per item
  XalCharacterNode* next;
};
