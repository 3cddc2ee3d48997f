// The death compiler XalEditDeath: its record, its parser, its layout and the
// values it hands the driver.
#pragma once

#include <cstdint>

#include "core/driver.h"
#include "core/list_reader.h"
#include "core/text.h"

// One death of the death table.
struct XalDeathNode {
  uint32_t identifier;  // KIND_DEATH plus the death's number, modulo 2^32
  uint32_t secondWord;  // never set: written as 0
  XalText description;
  XalDeathNode* next;
};

// Reads the death table at `path` into records behind `*head`: 1 when it ended
// at the sentinel, 255 after a failure.
uint8_t fnXalEditReadFile(XalDeathNode** head, const char* path, XalEnv* env);

// The same parse, heard by the env's listener field by field.
uint8_t readTableHeard(XalDeathNode** head, const char* path, XalEnv* env);

extern const XalLayout<XalDeathNode> kDeathLayout;
extern const XalTool<XalDeathNode> kDeathTool;
