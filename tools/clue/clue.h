// The clue compiler XalEditClue: its record, its parser, its layout and the
// values it hands the driver.
#pragma once

#include <cstdint>

#include "core/driver.h"
#include "core/list_reader.h"
#include "core/text.h"

// One clue of the clue table.
struct XalClueNode {
  uint32_t identifier;
  XalIDUnNode* attachedTo;  // head node (identifier 0), then one node per item
  XalText details;
  XalClueNode* next;
};

// Reads the clue table at `path` into records behind `*head`: 1 when it ended
// at the sentinel, 255 after a failure.
uint8_t fnXalEditReadFile(XalClueNode** head, const char* path, XalEnv* env);

// The same parse, heard by the env's listener field by field.
uint8_t readTableHeard(XalClueNode** head, const char* path, XalEnv* env);

extern const XalLayout<XalClueNode> kClueLayout;
extern const XalTool<XalClueNode> kClueTool;
