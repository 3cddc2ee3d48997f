// One command of the command table.
#pragma once

#include <cstdint>

#include "text.h"

struct XalCommandNode {
  uint32_t identifier;
  XalText data;
  XalCommandNode* next;
};
