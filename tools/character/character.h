// The character compiler XalEditCharacter: its record, its parser, its layout and the
// values it hands the driver.
#pragma once

#include <cstdint>

#include "core/driver.h"
#include "core/list_reader.h"
#include "core/text.h"

// One character of the character table.
struct XalCharacterNode {
  uint32_t identifier;
  char* name;
  XalText description;
  XalIDUnNode* locations;  // head node (identifier 0), then one node per item
  XalCharacterNode* next;
};

// Reads the character table at `path` into records behind `*head`: 1 when it ended
// at the sentinel, 255 after a failure.
uint8_t fnXalEditReadFile(XalCharacterNode** head, const char* path, XalEnv* env);

// The same parse, heard by the env's listener field by field.
uint8_t readTableHeard(XalCharacterNode** head, const char* path, XalEnv* env);

extern const XalLayout<XalCharacterNode> kCharacterLayout;
extern const XalTool<XalCharacterNode> kCharacterTool;
