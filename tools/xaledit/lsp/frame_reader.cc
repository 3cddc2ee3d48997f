// Content-Length framing, read from pieces of any size.
#include "tools/xaledit/lsp/frame_reader.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/ascii_case.h"

namespace xal::frame_reader {

namespace {

using xal::ascii_case::lower;

using xal::ascii_case::sameLetters;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The decimal length, or false when it is missing, not a number or absurd.
bool lengthOf(std::string_view value, uint64_t* length) {
  value = trimmed(value);
  // Nineteen digits stay below 2^64 (about 1.8e19), so the sum below cannot overflow; twenty
  // digits could.
  if (value.empty() || value.size() > 19) return false;
  uint64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  *length = n;
  return true;
}

// The Content-Length of a header section (lines ended by CR LF); other
// headers (Content-Type) are allowed and ignored.
bool contentLength(std::string_view headers, uint64_t* length) {
  bool found = false;
  while (!headers.empty()) {
    const size_t end = headers.find("\r\n");
    const std::string_view line = headers.substr(0, end);
    // The last line has no CR LF, because next passes the section without its closing blank line;
    // the rest then becomes empty and the loop ends.
    headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    if (sameLetters(trimmed(line.substr(0, colon)), "content-length")) {
      // A second Content-Length makes the whole section invalid, even when both give the same
      // number.
      if (found || !lengthOf(line.substr(colon + 1), length)) return false;
      found = true;
    }
  }
  return found;
}

constexpr std::string_view kLengthName = "content-length";

// Drops the pending bytes before the next Content-Length header; false when
// none has come yet (the bytes that may begin one are kept).
bool dropToHeader(XalFrameReader* reader) {
  std::string& pending = reader->pending;
  for (size_t at = 0; at + kLengthName.size() <= pending.size(); ++at) {
    if (lower(pending[at]) != 'c' ||
        !sameLetters(std::string_view(pending).substr(at, kLengthName.size()), kLengthName))
      continue;
    pending.erase(0, at);
    reader->resyncing = false;
    return true;
  }
  const size_t kept = std::min(pending.size(), kLengthName.size() - 1);
  pending.erase(0, pending.size() - kept);
  return false;
}

}  // namespace

void feed(XalFrameReader* reader, const char* bytes, size_t size) { reader->pending.append(bytes, size); }

XalFrameResult next(XalFrameReader* reader, std::string* body) {
  std::string& pending = reader->pending;
  if (reader->resyncing && !dropToHeader(reader)) return XAL_FRAME_NEED_MORE;
  const size_t blank = pending.find("\r\n\r\n");
  if (blank == std::string::npos) {
    return pending.size() > kLargestHeader ? XAL_FRAME_UNFRAMED : XAL_FRAME_NEED_MORE;
  }
  if (blank > kLargestHeader) return XAL_FRAME_UNFRAMED;
  uint64_t length = 0;
  const size_t bodyStart = blank + 4;
  const bool readable = contentLength(std::string_view(pending).substr(0, blank), &length);
  if (!readable || length > reader->limit) {
    pending.erase(0, bodyStart);
    reader->resyncing = true;
    dropToHeader(reader);  // what is dropped is not kept while more comes
    return readable ? XAL_FRAME_TOO_LARGE : XAL_FRAME_BAD_HEADER;
  }
  if (pending.size() - bodyStart < length) return XAL_FRAME_NEED_MORE;
  body->assign(pending, bodyStart, static_cast<size_t>(length));
  pending.erase(0, bodyStart + static_cast<size_t>(length));
  return XAL_FRAME_MESSAGE;
}

std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace xal::frame_reader
