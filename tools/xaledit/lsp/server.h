// The language server's dispatch: one message in, the messages it answers
// with out (in the state's outgoing list). Nothing here reads or writes
// standard I/O; the state it works on is server_state.h's.
#pragma once

#include <string>

#include "tools/xaledit/lsp/json_access.h"
#include "tools/xaledit/lsp/server_state.h"

namespace xal::server {

// Handles one message's bytes (which may be any bytes at all).
void receive(XalServer* server, const std::string& body);

// The exit status once the server has ended: 0 when a shutdown came
// first (then exit or the end of input), else 1.
int exitStatus(const XalServer& server);

// Takes a cancellation before its request runs.
void noteCancelled(XalServer* server, const xal::json_access::Json& message);

}  // namespace xal::server
