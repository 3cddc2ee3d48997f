// The character table's parser.
#pragma once

#include <cstdint>

#include "character_node.h"
#include "parse_frame.h"

// Reads the character table at `path` into records behind `*head`: 1 when it ended
// at the sentinel, 255 after a failure.
uint8_t fnXalEditReadFile(XalCharacterNode** head, const char* path, XalEnv* env);
