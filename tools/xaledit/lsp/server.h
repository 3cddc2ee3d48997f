// The language server's state and its one entry point: a message in, the
// messages it answers with out. Nothing here reads or writes standard I/O.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/xaledit/lsp/documents.h"
#include "tools/xaledit/lsp/json_access.h"
#include "tools/xaledit/lsp/table_facts.h"

// The tables checked together with a document: those of its folder (open or
// on disk) and of the workspace folder it lies in, kinds the folder lacks.
struct XalTableGroup {
  std::string key;  // the folder, or the URI of a document that is no file
  std::vector<std::string> paths;
  std::vector<std::string> uris;
  std::vector<std::string> texts;  // the bytes checked
  std::vector<XalLineIndex> lines;
  std::vector<XalTableFacts> facts;
  bool fresh = false;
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
  std::vector<std::string> workspaceFolders;
  std::vector<std::string> disabled;                               // warnings off in the workspace
  std::map<std::string, std::vector<std::string>> disabledInFile;  // by URI
  std::map<std::string, XalTableGroup> groups;
  std::vector<std::string> cancelled;            // ids (as JSON text) of requests cancelled before they ran
  std::vector<xal::json_access::Json> outgoing;  // messages to send, in order
  int64_t nextRequestId = 1;
};

namespace xal::server {

// Handles one message's bytes (which may be any bytes at all).
void receive(XalServer* server, const std::string& body);

// The exit status once the server has ended: 0 when a shutdown came
// first (then exit or the end of input), else 1.
int exitStatus(const XalServer& server);

// Takes a cancellation before its request runs.
void noteCancelled(XalServer* server, const xal::json_access::Json& message);

}  // namespace xal::server
