// The identifier-list reader: items that each end in a comma, closed by the
// list's end character right after a comma.
#pragma once

#include <cstdint>

#include "out_stream.h"
#include "source_stream.h"
#include "zero_alloc.h"

struct XalIDUnNode {
  uint32_t identifier;
  XalIDUnNode* next;
};

// Appends one node per item behind the chain's head node, which `link` holds.
// True when the list ended at its end character or at the sentinel; false after
// a failure, whose message it has printed.
bool fnXalEditUnNodeLink(XalIDUnNode** link, XalSource* source, char endCharacter, XalArena* arena, XalOut* console);
