// Reads frames as they arrive, notes cancellations among those already
// arrived, and handles the rest in order.
#include "tools/xaledit/lsp/message_loop.h"

#include <string>
#include <vector>

#include "tools/xaledit/lsp/frame_reader.h"
#include "tools/xaledit/lsp/server.h"

namespace xal::message_loop {

namespace {

using xal::json_access::Json;

// Turns the bytes of a channel into calls to the server, and the server's queued messages back
// into bytes. Each read is fed to the frame reader, the complete bodies are collected,
// cancellations among them are noted, and then the bodies are handled in order. Answers and frame
// errors share the queue server->outgoing, which flush writes and empties after each body and at
// the end of each round.
bool flush(XalServer* server, const XalChannel& channel) {
  bool written = true;
  for (const Json& message : server->outgoing) {
    const std::string bytes = xal::frame_reader::framed(xal::json_access::dumped(message));
    // After a failed write the && skips the remaining messages, yet the queue is still emptied.
    written = written && channel.write(channel.context, bytes.data(), bytes.size());
  }
  server->outgoing.clear();
  return written;
}

// A frame that cannot be read is answered as JSON-RPC asks and written to the client's log.
void frameError(XalServer* server, int code, const std::string& message) {
  server->outgoing.push_back({{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", code}, {"message", message}}}});
  server->outgoing.push_back({{"jsonrpc", "2.0"},
                              {"method", "window/logMessage"},
                              {"params", {{"type", 1}, {"message", "xaledit lsp: " + message}}}});
}

// Takes every complete frame; false when the input is past repair.
bool takeFrames(XalFrameReader* reader, XalServer* server, std::vector<std::string>* bodies) {
  // A skipped frame does not end the loop, because the reader has already dropped its header and a
  // good frame may follow in the same bytes.
  for (;;) {
    std::string body;
    switch (xal::frame_reader::next(reader, &body)) {
      case XAL_FRAME_MESSAGE:
        bodies->push_back(std::move(body));
        break;
      case XAL_FRAME_NEED_MORE:
        return true;
      case XAL_FRAME_BAD_HEADER:
        frameError(server, -32700,
                   "a header without a valid Content-Length: the message is skipped, up to the next header");
        break;
      case XAL_FRAME_TOO_LARGE:
        frameError(
            server, -32600,
            "a message larger than " + std::to_string(kLargestMessage) + " bytes is skipped, up to the next header");
        break;
      case XAL_FRAME_UNFRAMED:
        // Bodies taken before this point stay in the list: serve still handles them before it
        // returns 1.
        frameError(server, -32700, "the input is not framed by Content-Length headers: the server ends");
        return false;
    }
  }
}

}  // namespace

int serve(const XalChannel& channel) {
  XalServer server;
  XalFrameReader reader;
  std::vector<char> buffer(size_t{1} << 16);
  for (;;) {
    const long got = channel.read(channel.context, buffer.data(), buffer.size());
    if (got <= 0) return xal::server::exitStatus(server);
    xal::frame_reader::feed(&reader, buffer.data(), static_cast<size_t>(got));
    std::vector<std::string> bodies;
    const bool framed = takeFrames(&reader, &server, &bodies);
    for (const std::string& body : bodies) {
      // The text search avoids parsing every body here. With exceptions off, malformed JSON gives
      // a discarded value instead of a throw.
      if (body.find("$/cancelRequest") != std::string::npos) {
        xal::server::noteCancelled(&server, Json::parse(body, nullptr, false));
      }
    }
    // A second pass, so that a cancellation that arrived behind its request in the same round is
    // known before that request is handled.
    for (const std::string& body : bodies) {
      xal::server::receive(&server, body);
      // Written before the phase is tested, so that whatever the last message queued still goes
      // out.
      if (!flush(&server, channel)) return 1;
      if (server.phase == XAL_PHASE_EXITED) return xal::server::exitStatus(server);
    }
    // The notes serve this round only, whose bodies have all been handled by now.
    server.cancelled.clear();
    if (!flush(&server, channel) || !framed) return 1;
  }
}

}  // namespace xal::message_loop
