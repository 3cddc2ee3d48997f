// Which tables are checked together with a document, and their facts, kept
// up to date: a table is heard again only when its bytes change, and the
// references of the others judged again only where what they name changed.
#pragma once

#include <string>
#include <string_view>

#include "tools/xaledit/lsp/server_state.h"

// A table of this size or more is heard split over the processors.
inline constexpr size_t kSplitFrom = size_t{4} << 20;

// A table on disk larger than this is not read beside the open documents.
inline constexpr uint64_t kLargestSiblingTable = uint64_t{64} << 20;

struct XalTablePlace {
  XalTableGroup* group = nullptr;
  size_t member = 0;
};

namespace xal::workspace {

// The group of a document, brought up to date first.
XalTablePlace placeOf(XalServer* server, const XalDocument& document);

// Builds the index of entries and fields of each member heard since its
// index was last built. Diagnostics need none of it; every feature that reads
// entries or fields calls this first.
void indexMembers(XalTableGroup* group);

// The group key of a document.
std::string groupKey(const XalDocument& document);

// Brings a group up to date with the open documents and the files on disk.
void refresh(XalServer* server, XalTableGroup* group);

// A document that is being closed: no member keeps its bytes.
void forget(XalServer* server, const XalDocument& document);

// Forgets a group no open document needs: memory follows the open documents.
void dropUnused(XalServer* server);

// A member's bytes and line index.
std::string_view textOf(const XalGroupMember& member);
const XalLineIndex& linesOf(const XalGroupMember& member);

// An offset's position in a member, and a range of two.
XalTextPosition positionIn(const XalServer& server, const XalTableGroup& group, size_t member, size_t offset);
xal::json_access::Json rangeIn(const XalServer& server, const XalTableGroup& group, size_t member, size_t start,
                               size_t end);

// The member of the group that defines `identifier`: its entry, or false.
bool findDefinition(const XalTableGroup& group, uint32_t identifier, size_t* member, size_t* entry);

}  // namespace xal::workspace
