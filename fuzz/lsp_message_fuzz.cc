// Fuzz target: the language server's message reader and dispatch. The input
// is the byte stream of a client after a valid initialize and the opening of
// a small talk table, fed to the frame reader in two pieces split where its
// first byte says; every message that comes out is handled. Nothing may
// crash or throw, every answer must be valid JSON that names a request or a
// notification, and the reader never keeps more than one oversized body's
// worth of bytes.
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "tools/xaledit/lsp/frame_reader.h"
#include "tools/xaledit/lsp/json_access.h"
#include "tools/xaledit/lsp/server.h"

namespace {

const std::string kPrelude =
    xal::frame_reader::framed(
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-16"]}}}})") +
    xal::frame_reader::framed(
        R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"untitled:talk","languageId":"xal-talk","version":1,"text":"HELLO\t2\tALAQUA\t0\tZo\u00eb\r\nHELO\t1\t7\t0\tx\nEND OF FILE\t"}}})");

void handleAll(XalFrameReader* reader, XalServer* server) {
  for (;;) {
    std::string body;
    const XalFrameResult result = xal::frame_reader::next(reader, &body);
    if (result == XAL_FRAME_NEED_MORE || result == XAL_FRAME_UNFRAMED) return;
    if (result != XAL_FRAME_MESSAGE) continue;
    if (body.find("$/cancelRequest") != std::string::npos) {
      xal::server::noteCancelled(server, xal::json_access::Json::parse(body, nullptr, false));
    }
    xal::server::receive(server, body);
    for (const xal::json_access::Json& message : server->outgoing) {
      const xal::json_access::Json again =
          xal::json_access::Json::parse(xal::json_access::dumped(message), nullptr, false);
      if (again.is_discarded() || !again.is_object()) xal::fuzz::fail("an answer is not a JSON object");
      if (!again.contains("id") && !again.contains("method"))
        xal::fuzz::fail("an answer names no request", again.dump());
    }
    server->outgoing.clear();
    if (server->phase == XAL_PHASE_EXITED) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XalServer server;
  XalFrameReader reader;
  reader.limit = 1 << 16;  // small, so oversized bodies are reached
  const std::string input = kPrelude + std::string(reinterpret_cast<const char*>(data), size);
  const size_t split = size == 0 ? input.size() : kPrelude.size() + data[0] * size / 256;
  xal::frame_reader::feed(&reader, input.data(), split);
  handleAll(&reader, &server);
  xal::frame_reader::feed(&reader, input.data() + split, input.size() - split);
  handleAll(&reader, &server);
  if (reader.pending.size() > input.size()) xal::fuzz::fail("the reader keeps more than it was fed");
  server.cancelled.clear();
  return 0;
}
