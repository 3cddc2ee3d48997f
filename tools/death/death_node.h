// One death of the death table.
#pragma once

#include <cstdint>

#include "text.h"

struct XalDeathNode {
  uint32_t identifier;  // KIND_DEATH plus the death's number, modulo 2^32
  uint32_t secondWord;  // never set: written as 0
  XalText description;
  XalDeathNode* next;
};
