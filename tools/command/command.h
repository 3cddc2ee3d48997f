// The command compiler XalEditCommand: its record, its parser, its layout and the
// values it hands the driver.
#pragma once

#include <cstdint>

#include "core/driver.h"
#include "core/list_reader.h"
#include "core/text.h"

// One command of the command table.
struct XalCommandNode {
  uint32_t identifier;
  XalText data;
  XalCommandNode* next;
};

// Reads the command table at `path` into records behind `*head`: 1 when it ended
// at the sentinel, 255 after a failure.
uint8_t fnXalEditReadFile(XalCommandNode** head, const char* path, XalEnv* env);

// The same parse, heard by the env's listener field by field.
uint8_t readTableHeard(XalCommandNode** head, const char* path, XalEnv* env);

extern const XalLayout<XalCommandNode> kCommandLayout;
extern const XalTool<XalCommandNode> kCommandTool;
