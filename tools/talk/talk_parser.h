// The talk table's parser.
#pragma once

#include <cstdint>

#include "parse_frame.h"
#include "talk_node.h"

// Reads the talk table at `path` into records behind `*head`: 1 when it ended
// at the sentinel, 255 after a failure.
uint8_t fnXalEditReadFile(XalTalkNode** head, const char* path, XalEnv* env);
