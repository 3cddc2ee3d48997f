// The language server's state: what the client offered, its settings, the
// open documents and the groups of tables checked together. The dispatch of
// messages over this state is server.h's; the features read it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/xaledit/check/check_tables.h"
#include "tools/xaledit/lsp/documents.h"
#include "tools/xaledit/lsp/json_access.h"
#include "tools/xaledit/lsp/table_facts.h"
#include "tools/xaledit/platform/target_file.h"

// One table of a group: an open document, or a file on disk read once and
// kept until it changes. It is heard on its own only when its bytes change;
// its references are judged again only when a table of a kind they name
// changed what it defines.
struct XalGroupMember {
  uint64_t id = 0;  // unique among the server's members, for the counts of references into it
  std::string path;
  std::string uri;
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  const XalDocument* open = nullptr;  // null: the bytes are `disk`
  std::string disk;                   // the bytes of a table read from disk
  XalFileStamp stamp;                 // of the file that `disk` holds: identity, size, modification time
  XalLineIndex diskLines;
  bool heardValid = false;
  uint64_t heardRevision = 0;      // the revision of the open document that was heard
  XalHeardTable heard;             // its entries moved into `facts` once they are indexed
  bool indexed = false;            // `facts` holds the index of the entries last heard
  uint32_t referencedClasses = 0;  // the classes its references name
  XalJudgedReferences judged;
  std::vector<std::pair<uint64_t, uint64_t>> unjudgedInto;  // member id, references not judged against it
  uint64_t unjudged = 0;                                    // references of the group not judged against this table
  XalTableFacts facts;      // its findings as the features read them, with the index of its entries and fields
  std::string rendered;     // its diagnostics as last shown to the client (JSON)
  uint64_t renderedId = 0;  // counts the renderings that differed, for the client's result ids
  bool fresh = false;       // facts found anew since the last rendering
};

// The tables checked together with a document: those of its folder (open or
// on disk) and of the workspace folder it lies in, kinds the folder lacks.
struct XalTableGroup {
  std::string key;  // the folder, or the URI of a document that is no file
  std::vector<XalGroupMember> members;
  uint64_t gatheredOpenings = 0;                   // the server's openings when the members were last gathered
  uint64_t gatheredListings = 0;                   // and its listings
  std::unordered_map<std::string, size_t> byPath;  // the members by path, when `pathsIndexed`
  bool pathsIndexed = false;
  uint32_t referencedKinds = 0;  // as the members were heard
  uint64_t settingsRevision = 0;
};

// The names of the tables in a folder on disk, listed again when the folder changes.
struct XalFolderListing {
  XalFileStamp stamp;
  std::vector<std::string> names;  // sorted
};

enum XalServerPhase : unsigned char {
  XAL_PHASE_STARTING,  // before initialize
  XAL_PHASE_RUNNING,
  XAL_PHASE_SHUT_DOWN,  // after shutdown: only exit is expected
  XAL_PHASE_EXITED,
};

struct XalServer {
  XalServerPhase phase = XAL_PHASE_STARTING;
  bool sawShutdown = false;
  bool utf8 = false;              // positions in bytes: the client offered utf-8
  bool pullsDiagnostics = false;  // the client asks for diagnostics itself
  bool refreshesDiagnostics = false;
  bool hierarchicalSymbols = false;
  bool markdown = false;
  XalDocuments documents;
  std::vector<std::string> workspaceFolders;                       // normalised paths
  std::vector<std::string> disabled;                               // warnings off in the workspace
  std::map<std::string, std::vector<std::string>> disabledInFile;  // by URI
  uint64_t settingsRevision = 1;                                   // moves when `disabled` changes
  std::map<std::string, XalTableGroup> groups;
  std::set<std::string> openTranslations;  // the URIs of the open translation files, in order
  uint64_t openings = 1;                   // moves when a document is opened or closed
  std::string lastOpened;  // the URI of the document whose opening moved it last, if that was the last move
  std::map<std::string, XalFolderListing> listings;  // by folder
  uint64_t listingsRevision = 1;                     // moves when the names in a listed folder change
  uint64_t nextMemberId = 1;
  std::vector<std::string> loggedTooLarge;       // tables left out for their size, named once
  std::vector<std::string> cancelled;            // ids (as JSON text) of requests cancelled before they ran
  std::vector<xal::json_access::Json> outgoing;  // messages to send, in order
  int64_t nextRequestId = 1;
};
