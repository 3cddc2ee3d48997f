// One command of the command table.
#pragma once

#include <cstdint>

struct XalCommandNode {
  uint32_t identifier;
  char* data;
  XalCommandNode* next;
};
