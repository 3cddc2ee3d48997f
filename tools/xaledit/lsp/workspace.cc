// Folder-mates: a document's group is gathered from its folder and its
// workspace folder, and checked through the facts adapter.
#include "tools/xaledit/lsp/workspace.h"

#include <filesystem>

#include "tools/xaledit/lsp/uri.h"

namespace xal::workspace {

namespace {

namespace fs = std::filesystem;

struct XalMember {
  std::string path;
  std::string uri;
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  const XalDocument* open = nullptr;
};

bool hasKind(const std::vector<XalMember>& members, XalTableKind kind) {
  for (const XalMember& member : members) {
    if (member.kind == kind) return true;
  }
  return false;
}

// The tables on disk in `folder` whose names give a kind, the open ones instead where they are open.
void addFolder(const XalServer& server, const std::string& folder, bool onlyMissingKinds,
               std::vector<XalMember>* members) {
  std::vector<XalMember> found;
  for (const auto& [uri, document] : server.documents.byUri) {
    if (!document.path.empty() && xal::uri::folderOf(document.path) == folder && document.kind != XAL_TABLE_UNKNOWN) {
      found.push_back(XalMember{document.path, uri, document.kind, &document});
    }
  }
  std::error_code error;
  for (fs::directory_iterator it(fs::path(folder.empty() ? "." : folder), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const XalTableKind kind = xal::table_kind::fromFileName(name);
    if (kind == XAL_TABLE_UNKNOWN || name.size() < 4 || name.substr(name.size() - 4) == ".dat") continue;
    const std::string path = folder + "/" + name;
    bool alreadyOpen = false;
    for (const XalMember& member : found) alreadyOpen = alreadyOpen || member.path == path;
    std::error_code notFile;
    if (alreadyOpen || !it->is_regular_file(notFile)) continue;
    found.push_back(XalMember{path, xal::uri::fromPath(path), kind, nullptr});
  }
  for (XalMember& member : found) {
    if (onlyMissingKinds && hasKind(*members, member.kind)) continue;
    bool present = false;
    for (const XalMember& already : *members) present = present || already.path == member.path;
    if (!present) members->push_back(std::move(member));
  }
}

bool inside(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (path[folder.size()] == '/' || folder.back() == '/');
}

void check(XalServer* server, XalTableGroup* group, const XalDocument& document) {
  std::vector<XalMember> members;
  if (document.path.empty()) {
    members.push_back(XalMember{document.uri, document.uri, document.kind, &document});
  } else {
    // The document first: its own folder's tables, then its workspace folder's.
    members.push_back(XalMember{document.path, document.uri, document.kind, &document});
    addFolder(*server, xal::uri::folderOf(document.path), false, &members);
    for (const std::string& folder : server->workspaceFolders) {
      if (inside(document.path, folder) && xal::uri::folderOf(document.path) != folder) {
        addFolder(*server, folder, true, &members);
      }
    }
  }
  std::vector<XalFactsTable> tables;
  group->paths.clear();
  group->uris.clear();
  group->texts.clear();
  for (const XalMember& member : members) {
    group->paths.push_back(member.path);
    group->uris.push_back(member.uri);
    tables.push_back(XalFactsTable{member.path, member.kind, member.open != nullptr ? &member.open->text : nullptr});
  }
  group->facts = xal::table_facts::checkTogether(tables, server->disabled);
  group->lines.clear();
  for (size_t i = 0; i < members.size(); ++i) {
    group->texts.push_back(members[i].open != nullptr ? members[i].open->text : group->facts[i].text);
    group->lines.push_back(xal::positions::indexLines(group->texts.back()));
  }
  group->fresh = true;
}

}  // namespace

std::string groupKey(const XalDocument& document) {
  return document.path.empty() ? document.uri : xal::uri::folderOf(document.path);
}

XalTablePlace placeOf(XalServer* server, const XalDocument& document) {
  XalTableGroup& group = server->groups[groupKey(document)];
  group.key = groupKey(document);
  bool member = false;
  for (const std::string& uri : group.uris) member = member || uri == document.uri;
  if (!group.fresh || !member) check(server, &group, document);
  XalTablePlace place{&group, 0};
  for (size_t i = 0; i < group.uris.size(); ++i) {
    if (group.uris[i] == document.uri) place.member = i;
  }
  return place;
}

void markChanged(XalServer* server, const std::string& key) {
  const auto found = server->groups.find(key);
  if (found != server->groups.end()) found->second.fresh = false;
}

void markAllChanged(XalServer* server) {
  for (auto& [key, group] : server->groups) group.fresh = false;
}

void dropUnused(XalServer* server) {
  for (auto it = server->groups.begin(); it != server->groups.end();) {
    bool used = false;
    for (const auto& [uri, document] : server->documents.byUri) used = used || groupKey(document) == it->first;
    it = used ? std::next(it) : server->groups.erase(it);
  }
}

XalTextPosition positionIn(const XalServer& server, const XalTableGroup& group, size_t member, size_t offset) {
  return xal::positions::positionOf(group.texts[member], group.lines[member], offset, server.utf8);
}

xal::json_access::Json rangeIn(const XalServer& server, const XalTableGroup& group, size_t member, size_t start,
                               size_t end) {
  const XalTextPosition from = positionIn(server, group, member, start);
  const XalTextPosition to = positionIn(server, group, member, end);
  return {{"start", {{"line", from.line}, {"character", from.character}}},
          {"end", {{"line", to.line}, {"character", to.character}}}};
}

bool findDefinition(const XalTableGroup& group, uint32_t identifier, size_t* member, size_t* entry) {
  const uint32_t kind = identifier & 0xFC000000u;
  if (identifier == 0) return false;
  for (size_t m = 0; m < group.facts.size(); ++m) {
    if (xal::table_kind::recordKind(group.facts[m].kind) != kind) continue;
    const std::vector<XalEntryFact>& entries = group.facts[m].entries;
    for (size_t e = 0; e < entries.size(); ++e) {
      if (entries[e].identifier == identifier) {
        *member = m;
        *entry = e;
        return true;
      }
    }
  }
  return false;
}

}  // namespace xal::workspace
