// One line of dialogue of the talk table.
#pragma once

#include <cstdint>

#include "text.h"

struct XalTalkNode {
  uint32_t identifier;
  uint32_t firstReference;
  uint32_t secondReference;
  XalText details;
  XalTalkNode* next;
};
