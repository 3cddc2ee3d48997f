// The framing of messages: split reads, several messages in one read, other
// headers, bad and oversized lengths, input that is not framed at all.
#include "tools/xaledit/lsp/frame_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds `input` in pieces of `piece` bytes and takes out everything complete after each.
std::vector<std::string> bodiesOf(const std::string& input, size_t piece, std::vector<XalFrameResult>* events = nullptr,
                                  size_t limit = kLargestMessage) {
  XalFrameReader reader;
  reader.limit = limit;
  std::vector<std::string> bodies;
  // The last piece is cut to what is left: 10 bytes in pieces of 4 are fed as 4, 4 and 2. The
  // piece must not be 0, or the loop would never advance.
  for (size_t at = 0; at < input.size(); at += piece) {
    xal::frame_reader::feed(&reader, input.data() + at, std::min(piece, input.size() - at));
    // One read can complete several frames, so the reader is drained until it asks for more. A
    // refused header or an oversized body is noted and the loop goes on, since good messages may
    // follow it.
    for (;;) {
      std::string body;
      const XalFrameResult result = xal::frame_reader::next(&reader, &body);
      if (result == XAL_FRAME_NEED_MORE) break;
      if (events != nullptr) events->push_back(result);
      if (result == XAL_FRAME_MESSAGE) bodies.push_back(body);
      // The event is recorded before this return, so an unframed input always leaves it as the
      // last one in the list.
      if (result == XAL_FRAME_UNFRAMED) return bodies;
    }
  }
  return bodies;
}

// The raw strings keep \r\n as four plain characters inside the body, not as a line end. The é
// takes more bytes than letters in UTF-8, so a length counted in letters would cut this body
// short.
const std::string kTwo =
    xal::frame_reader::framed(R"({"id":1})") + xal::frame_reader::framed(R"({"id":"two","x":"é\r\n"})");

TEST(FrameReader, TakesEveryMessageWhateverTheSizeOfTheReads) {
  // Pieces of 1 split every line end and the é, while the full size hands over both messages in
  // one read.
  for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{19}, kTwo.size()}) {
    SCOPED_TRACE(piece);
    const std::vector<std::string> bodies = bodiesOf(kTwo, piece);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], R"({"id":1})");
    EXPECT_EQ(bodies[1], R"({"id":"two","x":"é\r\n"})");
  }
}

TEST(FrameReader, ReadsOtherHeadersAndAnyLetterCase) {
  // The length comes second, in lower case and with two spaces before its value.
  const std::string input = "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length:  2\r\n\r\n{}";
  EXPECT_EQ(bodiesOf(input, 5), std::vector<std::string>{"{}"});
}

TEST(FrameReader, SkipsAHeaderWithoutAValidLengthAndGoesOn) {
  struct Case {
    const char* name;
    std::string header;
  };
  // Each header ends with its blank line, so the reader sees a complete header and has to judge
  // it. The last length has 24 digits, more than 64 bits can hold.
  const Case cases[] = {
      {"no Content-Length", "Content-Type: x\r\n\r\n"},
      {"not a number", "Content-Length: ten\r\n\r\n"},
      {"negative", "Content-Length: -4\r\n\r\n"},
      {"twice", "Content-Length: 2\r\nContent-Length: 3\r\n\r\n"},
      {"no colon", "Content-Length 2\r\n\r\n"},
      {"more digits than any length", "Content-Length: 123456789012345678901234\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<XalFrameResult> events;
    const std::vector<std::string> bodies = bodiesOf(c.header + xal::frame_reader::framed("{}"), 4, &events);
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), XAL_FRAME_BAD_HEADER);
    EXPECT_EQ(bodies, std::vector<std::string>{"{}"});
  }
}

// A frame that cannot be read is followed by its body, which is no header:
// the reader drops it and reads the next message, whatever the pieces.
TEST(FrameReader, AfterAFrameItCannotReadTakesTheNextMessage) {
  struct Case {
    const char* name;
    std::string frame;
    XalFrameResult event;
  };
  const std::string body = R"({"jsonrpc":"2.0","id":9,"method":"x"})";
  // Two equal lengths are refused just like two different ones.
  const Case cases[] = {
      {"no Content-Length", "Content-Type: x\r\n\r\n" + body, XAL_FRAME_BAD_HEADER},
      {"negative", "Content-Length: -38\r\n\r\n" + body, XAL_FRAME_BAD_HEADER},
      {"twice", "Content-Length: 38\r\nContent-Length: 38\r\n\r\n" + body, XAL_FRAME_BAD_HEADER},
      {"beyond any body", "Content-Length: 4611686018427387904\r\n\r\n" + body, XAL_FRAME_TOO_LARGE},
      {"beyond the limit, the body short", "Content-Length: 99999999\r\n\r\n" + body, XAL_FRAME_TOO_LARGE},
  };
  for (const Case& c : cases) {
    for (size_t piece : {size_t{1}, size_t{5}, size_t{4096}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      std::vector<XalFrameResult> events;
      // With a limit of 1000, the declared 99999999 is too large, yet only the short body follows.
      // Skipping by the declared length would swallow the two good frames, so both must still come
      // out.
      const std::vector<std::string> bodies =
          bodiesOf(c.frame + xal::frame_reader::framed("{}") + xal::frame_reader::framed("[]"), piece, &events, 1000);
      ASSERT_FALSE(events.empty());
      EXPECT_EQ(events.front(), c.event);
      EXPECT_EQ(bodies, (std::vector<std::string>{"{}", "[]"}));
    }
  }
}

TEST(FrameReader, SkipsAnOversizedBodyWithoutKeepingIt) {
  const std::string big(5000, 'x');
  const std::string input = "Content-Length: 5000\r\n\r\n" + big + xal::frame_reader::framed("{}");
  std::vector<XalFrameResult> events;
  const std::vector<std::string> bodies = bodiesOf(input, 100, &events, 1000);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), XAL_FRAME_TOO_LARGE);
  EXPECT_EQ(bodies, std::vector<std::string>{"{}"});
  // A reader driven by hand, because bodiesOf does not show what stays pending.
  XalFrameReader reader;
  reader.limit = 1000;
  // The header takes 24 of these 1100 bytes, leaving 1076 of the body. Had they been kept, the
  // size check below would fail.
  xal::frame_reader::feed(&reader, input.data(), 1100);
  std::string body;
  EXPECT_EQ(xal::frame_reader::next(&reader, &body), XAL_FRAME_TOO_LARGE);
  EXPECT_LT(reader.pending.size(), 1000u) << "the skipped body is not kept";
}

TEST(FrameReader, GivesUpOnInputWithoutHeaders) {
  std::vector<XalFrameResult> events;
  // The input has no blank line and is longer than the largest header, so waiting for more could
  // not help.
  bodiesOf(std::string(kLargestHeader + 10, 'A'), 512, &events);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), XAL_FRAME_UNFRAMED);
}

TEST(FrameReader, WaitsForTheRestOfABody) {
  XalFrameReader reader;
  // The body arrives as 5, 3 and 2 bytes. After 8 the JSON is already closed, but the declared
  // length of 10 decides, so the two spaces belong to the body.
  const std::string input = "Content-Length: 10\r\n\r\n{\"a\":";
  xal::frame_reader::feed(&reader, input.data(), input.size());
  std::string body;
  EXPECT_EQ(xal::frame_reader::next(&reader, &body), XAL_FRAME_NEED_MORE);
  xal::frame_reader::feed(&reader, "12}", 3);
  EXPECT_EQ(xal::frame_reader::next(&reader, &body), XAL_FRAME_NEED_MORE);
  xal::frame_reader::feed(&reader, "  ", 2);
  EXPECT_EQ(xal::frame_reader::next(&reader, &body), XAL_FRAME_MESSAGE);
  EXPECT_EQ(body, "{\"a\":12}  ");
}

}  // namespace
