// The talk compiler XalEditTalk: its record, its parser, its layout and the
// values it hands the driver.
#pragma once

#include <cstdint>

#include "core/driver.h"
#include "core/list_reader.h"
#include "core/text.h"

// One line of dialogue of the talk table.
struct XalTalkNode {
  uint32_t identifier;
  uint32_t firstReference;
  uint32_t secondReference;
  XalText details;
  XalTalkNode* next;
};

// Reads the talk table at `path` into records behind `*head`: 1 when it ended
// at the sentinel, 255 after a failure.
uint8_t fnXalEditReadFile(XalTalkNode** head, const char* path, XalEnv* env);

// The same parse, heard by the env's listener field by field.
uint8_t readTableHeard(XalTalkNode** head, const char* path, XalEnv* env);

extern const XalLayout<XalTalkNode> kTalkLayout;
extern const XalTool<XalTalkNode> kTalkTool;
