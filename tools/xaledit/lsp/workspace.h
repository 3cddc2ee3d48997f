// Which tables are checked together with a document, and their facts,
// checked again only when one of them has changed.
#pragma once

#include <string>

#include "tools/xaledit/lsp/server.h"

struct XalTablePlace {
  XalTableGroup* group = nullptr;
  size_t member = 0;
};

namespace xal::workspace {

// The group of a document, checked now if it is not fresh.
XalTablePlace placeOf(XalServer* server, const XalDocument& document);

// The group key of a document.
std::string groupKey(const XalDocument& document);

// Marks the document's group (or every group) as needing a new check.
void markChanged(XalServer* server, const std::string& key);
void markAllChanged(XalServer* server);

// Forgets a group no open document needs: memory follows the open documents.
void dropUnused(XalServer* server);

// A member's facts, text and lines, and an offset's position there.
XalTextPosition positionIn(const XalServer& server, const XalTableGroup& group, size_t member, size_t offset);
xal::json_access::Json rangeIn(const XalServer& server, const XalTableGroup& group, size_t member, size_t start,
                               size_t end);

// The member of the group that defines `identifier`: its entry, or false.
bool findDefinition(const XalTableGroup& group, uint32_t identifier, size_t* member, size_t* entry);

}  // namespace xal::workspace
