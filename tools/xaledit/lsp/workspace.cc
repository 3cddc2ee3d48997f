// Folder-mates: a document's group is gathered from its folder and its
// workspace folder, each table heard through the check on its own and kept
// until it changes, and the references across them judged where they may
// have changed. Files are read only inside the workspace folders (or, with
// none, in the open documents' own folders) and only up to a size.
#include "tools/xaledit/lsp/workspace.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/identifier.h"
#include "tools/xaledit/lsp/uri.h"
#include "tools/xaledit/platform/processor_count.h"

namespace xal::workspace {

namespace {

namespace fs = std::filesystem;

// A table that belongs in a group: an open document (whose strings it
// views), or a file on disk (whose path and URI it holds).
struct XalCandidate {
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  const XalDocument* open = nullptr;
  std::string filePath;
  std::string fileUri;
};

XalCandidate documentCandidate(const XalDocument& document) { return XalCandidate{document.kind, &document, {}, {}}; }

XalCandidate fileCandidate(std::string path, XalTableKind kind) {
  std::string uri = xal::uri::fromPath(path);
  return XalCandidate{kind, nullptr, std::move(path), std::move(uri)};
}

// A document that is no file is named by its URI.
std::string_view pathOf(const XalCandidate& candidate) {
  if (candidate.open == nullptr) return candidate.filePath;
  return candidate.open->path.empty() ? candidate.open->uri : candidate.open->path;
}

std::string_view uriOf(const XalCandidate& candidate) {
  return candidate.open != nullptr ? std::string_view(candidate.open->uri) : std::string_view(candidate.fileUri);
}

bool readBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Whether `path` names a file directly in `folder`.
bool directlyIn(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() + 1 && path.substr(0, folder.size()) == folder && path[folder.size()] == '/' &&
         path.find('/', folder.size() + 1) == std::string_view::npos;
}

bool hasKind(const std::vector<XalCandidate>& candidates, XalTableKind kind) {
  for (const XalCandidate& candidate : candidates) {
    if (candidate.kind == kind) return true;
  }
  return false;
}

// Files are read where the client has shown them: inside a workspace
// folder, or, when it named none, in the folders of the open documents.
bool mayRead(const XalServer& server, const std::string& folder) {
  if (server.workspaceFolders.empty()) return true;
  for (const std::string& workspace : server.workspaceFolders) {
    if (folder == workspace || xal::uri::inside(folder, workspace)) return true;
  }
  return false;
}

// The names in `folder` that give a table's kind (record files aside), in order.
std::vector<std::string> tableNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(fs::path(folder.empty() ? "." : folder), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() < 4 || name.substr(name.size() - 4) == ".dat") continue;
    if (xal::table_kind::fromFileName(name) == XAL_TABLE_UNKNOWN) continue;
    std::error_code notFile;
    if (it->is_regular_file(notFile)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Lists `folder` again where it changed since it was last listed (or too
// soon after a change for its time to tell); true when its names moved.
bool relist(XalServer* server, const std::string& folder) {
  const XalFileStamp stamp = xal::target_file::stampOf(folder.empty() ? "." : folder);
  const auto found = server->listings.find(folder);
  if (found != server->listings.end() && xal::target_file::sameStamp(found->second.stamp, stamp) &&
      (!stamp.exists || !xal::target_file::stampTooRecent(found->second.stamp))) {
    return false;
  }
  XalFolderListing& listing = server->listings[folder];
  std::vector<std::string> names = stamp.exists ? tableNamesIn(folder) : std::vector<std::string>{};
  const bool moved = found == server->listings.end() || names != listing.names;
  listing.stamp = stamp;
  listing.names = std::move(names);
  return moved;
}

// The folders whose tables a group may hold, those the server may read.
std::vector<std::string> listedFoldersOf(const XalServer& server, const std::string& key) {
  std::vector<std::string> folders;
  const auto document = server.documents.byUri.find(key);
  if (document != server.documents.byUri.end() && document->second.path.empty()) return folders;  // alone
  if (mayRead(server, key)) folders.push_back(key);
  for (const std::string& folder : server.workspaceFolders) {
    if (xal::uri::inside(key, folder) && mayRead(server, folder)) folders.push_back(folder);
  }
  return folders;
}

// The open documents of `folder`, then its tables on disk that are not open.
void addFolder(const XalServer& server, const std::string& folder, bool onlyMissingKinds,
               std::vector<XalCandidate>* candidates) {
  std::vector<XalCandidate> found;
  for (const auto& [uri, document] : server.documents.byUri) {
    if (!directlyIn(document.path, folder)) continue;
    if (onlyMissingKinds && document.kind == XAL_TABLE_UNKNOWN) continue;
    found.push_back(documentCandidate(document));
  }
  if (mayRead(server, folder)) {
    // A file is open by its path: a client may write the URI of the same file another way.
    std::unordered_set<std::string_view> open;
    for (const XalCandidate& document : found) open.insert(document.open->path);
    const auto listing = server.listings.find(folder);
    const std::vector<std::string> none;
    for (const std::string& name : listing != server.listings.end() ? listing->second.names : none) {
      std::string path = folder + "/" + name;
      if (open.count(path) == 0) found.push_back(fileCandidate(std::move(path), xal::table_kind::fromFileName(name)));
    }
  }
  // Only the workspace folder's tables may already be there, and only for the kinds it lends.
  for (XalCandidate& candidate : found) {
    if (onlyMissingKinds && hasKind(*candidates, candidate.kind)) continue;
    candidates->push_back(std::move(candidate));
  }
}

std::vector<XalCandidate> candidatesOf(const XalServer& server, const std::string& key) {
  std::vector<XalCandidate> candidates;
  candidates.reserve(16);
  const auto document = server.documents.byUri.find(key);
  if (document != server.documents.byUri.end() && document->second.path.empty()) {
    candidates.push_back(documentCandidate(document->second));
    return candidates;
  }
  // The folder's own tables, then those of the workspace folders it lies in, for the kinds it lacks.
  addFolder(server, key, false, &candidates);
  for (const std::string& folder : server.workspaceFolders) {
    if (xal::uri::inside(key, folder)) addFolder(server, folder, true, &candidates);
  }
  return candidates;
}

void logOnce(XalServer* server, const std::string& key, const std::string& message) {
  if (std::find(server->loggedTooLarge.begin(), server->loggedTooLarge.end(), key) != server->loggedTooLarge.end())
    return;
  server->loggedTooLarge.push_back(key);
  server->outgoing.push_back({{"jsonrpc", "2.0"},
                              {"method", "window/logMessage"},
                              {"params", {{"type", 2}, {"message", "xaledit lsp: " + message}}}});
}

// Takes a table on disk into `member`, read again only when its stamp moved;
// false when it is too large to be read beside the open documents.
bool takeFile(XalServer* server, XalGroupMember* member) {
  const XalFileStamp stamp = xal::target_file::stampOf(member->path);
  if (stamp.size > kLargestSiblingTable) {
    logOnce(server, member->path + " " + std::to_string(stamp.size),
            member->path + " is larger than " + std::to_string(kLargestSiblingTable >> 20) +
                " MB and is not read: references into it are not checked");
    return false;
  }
  // A file read in the same tick of the file clock as a write may have changed with the same stamp: read again.
  if (member->heardValid && xal::target_file::sameStamp(member->stamp, stamp) &&
      !xal::target_file::stampTooRecent(member->stamp)) {
    return true;
  }
  std::string bytes;
  const bool read = readBytes(member->path, &bytes);
  const bool same = read && member->stamp.exists && bytes == member->disk;
  member->stamp = stamp;
  member->stamp.exists = read;
  if (same) return true;  // what was heard still holds
  member->disk = std::move(bytes);
  member->diskLines = xal::positions::indexLines(member->disk);
  member->heardValid = false;
  return true;
}

XalCheckOptions optionsOf(const XalServer& server) {
  XalCheckOptions options;
  options.disabled = server.disabled;
  options.indexes = true;
  options.indexTexts = false;  // the members keep the bytes: the fields' ranges are enough
  return options;
}

bool sameDefinitions(const XalHeardTable& a, const XalHeardTable& b) {
  return a.kind == b.kind && a.path == b.path && a.readToEnd == b.readToEnd &&
         a.report.unreadable == b.report.unreadable && a.defined == b.defined;
}

// The bytes a member is heard from: the open document's or those read from
// disk; null when there are none and the check reads the file itself.
std::string* bytesOf(XalServer* server, XalGroupMember* member) {
  if (member->open == nullptr) return member->stamp.exists ? &member->disk : nullptr;
  XalDocument* document = xal::documents::find(&server->documents, member->open->uri);
  return document != nullptr ? &document->text : nullptr;
}

// Hears a member on its own; true when what it defines changed. Its index of
// entries and fields waits for the first feature that reads it.
bool hear(XalServer* server, XalGroupMember* member, uint32_t referencedKinds) {
  member->heard.entries = XalEntryIndex{};  // not indexed yet and about to be replaced: its memory serves the new one
  XalCheckTable table(member->path, member->kind);
  // The bytes are lent to the check and taken back: a large table is not copied on every keystroke.
  std::string* bytes = bytesOf(server, member);
  if (bytes != nullptr) table.bytes = std::move(*bytes);
  // Threads pay for their start and their waits only on a large table: a keystroke in a small one is heard here alone.
  const bool large = table.bytes.has_value() && table.bytes->size() >= kSplitFrom;
  XalHeardTable heard = xal::check::hearAlone(table, optionsOf(*server), referencedKinds,
                                              large ? xal::processor_count::ofThisProcess() : 1);
  if (bytes != nullptr) *bytes = std::move(*table.bytes);
  // A member not heard before has an empty path: it changed.
  const bool changed = !sameDefinitions(heard, member->heard);
  member->heard = std::move(heard);
  member->facts.kind = member->kind;
  member->facts.diagnostics.clear();
  member->indexed = false;
  member->referencedClasses = 0;
  for (const XalReference& reference : member->heard.references)
    member->referencedClasses |= reference.identifier & KIND_MASK;
  member->heardValid = true;
  member->heardRevision = member->open != nullptr ? member->open->revision : 0;
  return changed;
}

// The members for the candidates: those that stay keep their place and what
// was heard, those that went are dropped and the new ones come last. The
// classes of the tables that came or went are returned.
uint32_t gather(XalServer* server, XalTableGroup* group, const std::vector<XalCandidate>& candidates) {
  std::unordered_map<std::string_view, size_t> wanted;
  for (size_t i = 0; i < candidates.size(); ++i) wanted.emplace(uriOf(candidates[i]), i);
  std::vector<bool> placed(candidates.size(), false);
  uint32_t changedClasses = 0;
  std::vector<XalGroupMember>& members = group->members;
  size_t kept = 0;
  for (size_t m = 0; m < members.size(); ++m) {
    const auto found = wanted.find(members[m].uri);
    bool stays = found != wanted.end();
    if (stays) {
      const XalCandidate& candidate = candidates[found->second];
      XalGroupMember& member = members[m];
      if ((member.open == nullptr) != (candidate.open == nullptr) || member.kind != candidate.kind) {
        member.heardValid = false;
      }
      member.open = candidate.open;
      member.kind = candidate.kind;
      placed[found->second] = true;
      if (member.open != nullptr && !member.disk.empty()) {
        member.disk = std::string{};
        member.diskLines = XalLineIndex{};
      }
      stays = member.open != nullptr || takeFile(server, &member);
    }
    if (!stays) {
      changedClasses |= xal::table_kind::recordKind(members[m].kind);
      continue;
    }
    if (kept != m) members[kept] = std::move(members[m]);
    ++kept;
  }
  members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept), members.end());
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (placed[i]) continue;
    XalGroupMember member;
    member.id = server->nextMemberId++;
    member.path = std::string(pathOf(candidates[i]));
    member.uri = std::string(uriOf(candidates[i]));
    member.kind = candidates[i].kind;
    member.open = candidates[i].open;
    if (member.open == nullptr && !takeFile(server, &member)) continue;
    changedClasses |= xal::table_kind::recordKind(member.kind);
    members.push_back(std::move(member));
  }
  return changedClasses;
}

// Takes the document opened last into the group without gathering it anew,
// where its opening changes no other member: false when a table of its path
// is there under another URI or open as another document, or the group lends
// kinds from a workspace folder, which it may now have of its own.
bool takeOpened(XalServer* server, XalTableGroup* group, uint32_t* changedClasses) {
  const XalDocument* document = xal::documents::find(&server->documents, server->lastOpened);
  if (document == nullptr || !directlyIn(document->path, group->key)) return false;
  for (const std::string& folder : server->workspaceFolders) {
    if (xal::uri::inside(group->key, folder)) return false;
  }
  if (!group->pathsIndexed) {
    group->byPath.clear();
    for (size_t m = 0; m < group->members.size(); ++m) group->byPath.emplace(group->members[m].path, m);
    group->pathsIndexed = true;
  }
  const auto found = group->byPath.find(document->path);
  if (found == group->byPath.end()) {
    XalGroupMember member;
    member.id = server->nextMemberId++;
    member.path = document->path;
    member.uri = document->uri;
    member.kind = document->kind;
    member.open = document;
    *changedClasses |= xal::table_kind::recordKind(member.kind);
    group->byPath.emplace(member.path, group->members.size());
    group->members.push_back(std::move(member));
    return true;
  }
  XalGroupMember& member = group->members[found->second];
  if (member.open == document) return true;  // opened again: its text has a new revision
  if (member.open != nullptr || member.uri != document->uri) return false;
  // Its file was a member: the open document takes its place.
  member.heardValid = false;
  member.open = document;
  member.kind = document->kind;
  member.disk = std::string{};
  member.diskLines = XalLineIndex{};
  return true;
}

// Takes each table on disk again where its file changed; one that can no
// longer be read beside the open documents is dropped.
uint32_t restat(XalServer* server, XalTableGroup* group) {
  uint32_t changedClasses = 0;
  std::vector<XalGroupMember>& members = group->members;
  size_t kept = 0;
  for (size_t m = 0; m < members.size(); ++m) {
    if (members[m].open == nullptr && !takeFile(server, &members[m])) {
      changedClasses |= xal::table_kind::recordKind(members[m].kind);
      group->pathsIndexed = false;
      continue;
    }
    if (kept != m) members[kept] = std::move(members[m]);
    ++kept;
  }
  members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept), members.end());
  return changedClasses;
}

// Brings the members in line with the open documents and the files on disk:
// gathered anew only when a document opened or closed (but for one opened
// alone into the group) or a folder they come from changed. The classes of
// the tables that came or went are returned.
uint32_t updateMembers(XalServer* server, XalTableGroup* group) {
  for (const std::string& folder : listedFoldersOf(*server, group->key)) {
    if (relist(server, folder)) ++server->listingsRevision;
  }
  const bool sameListings = group->gatheredListings == server->listingsRevision;
  if (sameListings && group->gatheredOpenings == server->openings) return restat(server, group);
  uint32_t changedClasses = 0;
  if (sameListings && group->gatheredOpenings + 1 == server->openings && takeOpened(server, group, &changedClasses)) {
    group->gatheredOpenings = server->openings;
    return changedClasses | restat(server, group);
  }
  changedClasses = gather(server, group, candidatesOf(*server, group->key));
  group->gatheredOpenings = server->openings;
  group->gatheredListings = server->listingsRevision;
  group->pathsIndexed = false;
  return changedClasses;
}

// The references of member `m` judged against itself and the members of the
// classes they name (and those of no class), in the group's order.
void judgeMember(XalTableGroup* group, size_t m, const XalCheckOptions& options) {
  XalGroupMember& member = group->members[m];
  std::vector<const XalHeardTable*> tables;
  std::vector<size_t> at;  // each table's member
  size_t which = 0;
  for (size_t t = 0; t < group->members.size(); ++t) {
    const uint32_t kind = xal::table_kind::recordKind(group->members[t].kind);
    if (t != m && kind != 0 && (kind & member.referencedClasses) == 0) continue;
    if (t == m) which = tables.size();
    tables.push_back(&group->members[t].heard);
    at.push_back(t);
  }
  member.judged = xal::check::judgeReferences(tables, which, options);
  member.unjudgedInto.clear();
  for (size_t t = 0; t < member.judged.unjudged.size(); ++t) {
    if (member.judged.unjudged[t] > 0) {
      member.unjudgedInto.emplace_back(group->members[at[t]].id, member.judged.unjudged[t]);
    }
  }
}

// Judges each member's references again where they may have changed, and
// works out its findings again where they did.
void judge(const XalServer& server, XalTableGroup* group, const std::vector<bool>& heard, uint32_t changedClasses) {
  const XalCheckOptions options = optionsOf(server);
  std::vector<bool> judged(group->members.size(), false);
  for (size_t m = 0; m < group->members.size(); ++m) {
    if (!heard[m] && (group->members[m].referencedClasses & changedClasses) == 0) continue;
    judgeMember(group, m, options);
    judged[m] = true;
  }
  std::map<uint64_t, uint64_t> unjudged;
  for (const XalGroupMember& member : group->members) {
    for (const auto& [id, count] : member.unjudgedInto) unjudged[id] += count;
  }
  for (size_t m = 0; m < group->members.size(); ++m) {
    XalGroupMember& member = group->members[m];
    const auto found = unjudged.find(member.id);
    const uint64_t count = found == unjudged.end() ? 0 : found->second;
    const bool noteMoved = count != member.unjudged;
    member.unjudged = count;
    // Only an open table's findings are shown; one on disk serves the others with its entries.
    if (member.open == nullptr || !(heard[m] || judged[m] || noteMoved)) continue;
    member.facts.diagnostics =
        xal::check::findingsOf(member.heard, member.judged, member.unjudged, textOf(member), options).diagnostics;
    member.fresh = true;
  }
}

}  // namespace

std::string groupKey(const XalDocument& document) {
  return document.path.empty() ? document.uri : xal::uri::folderOf(document.path);
}

void refresh(XalServer* server, XalTableGroup* group) {
  uint32_t changedClasses = updateMembers(server, group);
  std::vector<XalTableKind> kinds;
  for (const XalGroupMember& member : group->members) kinds.push_back(member.kind);
  const uint32_t referencedKinds = xal::check::referencedKindsOf(kinds);
  // What is heard depends on the warnings turned on and the kinds that references are kept for.
  const bool all = referencedKinds != group->referencedKinds || group->settingsRevision != server->settingsRevision;
  group->referencedKinds = referencedKinds;
  group->settingsRevision = server->settingsRevision;
  std::vector<bool> heard(group->members.size(), false);
  for (size_t m = 0; m < group->members.size(); ++m) {
    XalGroupMember& member = group->members[m];
    const bool stale =
        !member.heardValid || all || (member.open != nullptr && member.open->revision != member.heardRevision);
    if (!stale) continue;
    if (hear(server, &member, referencedKinds)) changedClasses |= xal::table_kind::recordKind(member.kind);
    heard[m] = true;
  }
  judge(*server, group, heard, changedClasses);
}

void indexMembers(XalTableGroup* group) {
  for (XalGroupMember& member : group->members) {
    if (member.indexed) continue;
    member.facts.entries.clear();
    member.facts.fields.clear();
    xal::table_facts::indexEntries(textOf(member), member.kind, member.heard.entries, &member.facts);
    member.heard.entries = XalEntryIndex{};  // the facts hold what the features need
    member.indexed = true;
  }
}

XalTablePlace placeOf(XalServer* server, const XalDocument& document) {
  const std::string key = groupKey(document);
  XalTableGroup& group = server->groups[key];
  group.key = key;
  refresh(server, &group);
  XalTablePlace place{&group, 0};
  for (size_t i = 0; i < group.members.size(); ++i) {
    if (group.members[i].uri == document.uri) place.member = i;
  }
  return place;
}

void forget(XalServer* server, const XalDocument& document) {
  for (auto& [key, group] : server->groups) {
    for (XalGroupMember& member : group.members) {
      if (member.open != &document) continue;
      member.open = nullptr;
      member.heardValid = false;
    }
  }
}

// A closed document must be gone from byUri before this runs, or its group survives. A
// XalTablePlace that points to an erased group is left dangling.
void dropUnused(XalServer* server) {
  for (auto it = server->groups.begin(); it != server->groups.end();) {
    bool used = false;
    for (const auto& [uri, document] : server->documents.byUri) used = used || groupKey(document) == it->first;
    it = used ? std::next(it) : server->groups.erase(it);
  }
}

std::string_view textOf(const XalGroupMember& member) {
  return member.open != nullptr ? std::string_view(member.open->text) : std::string_view(member.disk);
}

const XalLineIndex& linesOf(const XalGroupMember& member) {
  return member.open != nullptr ? member.open->lines : member.diskLines;
}

XalTextPosition positionIn(const XalServer& server, const XalTableGroup& group, size_t member, size_t offset) {
  const XalGroupMember& table = group.members[member];
  return xal::positions::positionOf(textOf(table), linesOf(table), offset, server.utf8);
}

xal::json_access::Json rangeIn(const XalServer& server, const XalTableGroup& group, size_t member, size_t start,
                               size_t end) {
  const XalTextPosition from = positionIn(server, group, member, start);
  const XalTextPosition to = positionIn(server, group, member, end);
  return {{"start", {{"line", from.line}, {"character", from.character}}},
          {"end", {{"line", to.line}, {"character", to.character}}}};
}

bool findDefinition(const XalTableGroup& group, uint32_t identifier, size_t* member, size_t* entry) {
  const uint32_t kind = identifier & KIND_MASK;
  if (identifier == 0) return false;
  for (size_t m = 0; m < group.members.size(); ++m) {
    const XalTableFacts& facts = group.members[m].facts;
    if (xal::table_kind::recordKind(facts.kind) != kind) continue;
    const std::vector<XalEntryFact>& entries = facts.entries;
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
