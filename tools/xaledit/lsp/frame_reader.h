// The JSON-RPC framing of the language server: messages in, each after a
// header of Content-Length and a blank line (CR LF CR LF), and messages out.
#pragma once

#include <cstddef>
#include <string>

// A message body larger than this is skipped unread, not kept in memory.
inline constexpr size_t kLargestMessage = size_t{64} << 20;
// A header section larger than this is no header: the input is not framed.
inline constexpr size_t kLargestHeader = 8192;

enum XalFrameResult : unsigned char {
  XAL_FRAME_NEED_MORE,   // nothing complete yet: feed more bytes
  XAL_FRAME_MESSAGE,     // one body is ready
  XAL_FRAME_BAD_HEADER,  // a header without a valid Content-Length: skipped with what follows, up to the next header
  XAL_FRAME_TOO_LARGE,   // a body beyond kLargestMessage: skipped up to the next header
  XAL_FRAME_UNFRAMED,    // no blank line within kLargestHeader bytes: the input cannot be resynchronised
};

// Bytes fed in arbitrary pieces; complete messages taken out one at a time.
// A frame that cannot be read (its length missing, repeated, negative or
// beyond the limit) gives no length to trust, so the bytes after it are
// dropped up to the next Content-Length header, where reading starts again.
struct XalFrameReader {
  std::string pending;     // bytes fed and not yet taken
  bool resyncing = false;  // dropping bytes up to the next header
  size_t limit = kLargestMessage;
};

namespace xal::frame_reader {

void feed(XalFrameReader* reader, const char* bytes, size_t size);

// The next message into `body`, or why there is none.
XalFrameResult next(XalFrameReader* reader, std::string* body);

// A body with its header, ready to write.
std::string framed(const std::string& body);

}  // namespace xal::frame_reader
