// Memory run out in the language server: a short session (a table with a
// fault opened, changed and hovered over) with every allocation failing in
// turn, from the first to the last, and every one after it failing too. Each
// run either answers all that a run with memory answers, byte for byte, or
// ends with one line and status 2 after whole frames only, each as the run
// with memory wrote it: never a signal, a hang or half a frame.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/sanitizers.h"
#include "tests/support/xaledit.h"

namespace {

const std::string kFailedOnPurpose = "allocation failed on purpose\n";
const std::string kOutOfMemory = "xaledit: error: out of memory\n";

std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The client's side of the session, in a folder that holds characters.txt.
std::string session(const xaltest::TempDir& dir) {
  const std::string uri = "file://" + dir.file("talk.txt");
  const std::string document = "{\"uri\":\"" + uri + "\"";
  // The second line names no character: a warning, gone once the change names one.
  const std::string talk = "HELLO\\t1\\tALAQUA\\t0\\tGood evening.\\nHELLO\\t2\\tNOBODY\\t0\\tWho?\\nEND OF FILE\\t";
  return framed(
             "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"capabilities\":{},"
             "\"rootUri\":\"file://" +
             dir.path() + "\"}}") +
         framed("{\"jsonrpc\":\"2.0\",\"method\":\"initialized\",\"params\":{}}") +
         framed("{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":{\"textDocument\":" + document +
                ",\"languageId\":\"xal-talk\",\"version\":1,\"text\":\"" + talk + "\"}}}") +
         framed("{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didChange\",\"params\":{\"textDocument\":" + document +
                ",\"version\":2},\"contentChanges\":[{\"range\":{\"start\":{\"line\":1,\"character\":8},"
                "\"end\":{\"line\":1,\"character\":14}},\"text\":\"ANOKI\"}]}}") +
         framed("{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"textDocument/hover\",\"params\":{\"textDocument\":" +
                document + "},\"position\":{\"line\":0,\"character\":9}}}") +
         framed("{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"shutdown\"}") +
         framed("{\"jsonrpc\":\"2.0\",\"method\":\"exit\"}");
}

// The number of frames when `out` is whole frames and nothing else, else -1.
int wholeFrames(const std::string& out) {
  constexpr std::string_view kHeader = "Content-Length: ";
  int frames = 0;
  size_t at = 0;
  while (at < out.size()) {
    if (out.compare(at, kHeader.size(), kHeader) != 0) return -1;
    const size_t end = out.find("\r\n\r\n", at);
    if (end == std::string::npos) return -1;
    size_t length = 0;
    for (size_t digit = at + kHeader.size(); digit < end; ++digit) {
      if (out[digit] < '0' || out[digit] > '9') return -1;
      length = length * 10 + static_cast<size_t>(out[digit] - '0');
    }
    at = end + 4 + length;
    if (at > out.size()) return -1;
    ++frames;
  }
  return frames;
}

// The session served with its allocations failing from the `from`-th on (0: none fails).
xaltest::RunResult serveFailingFrom(const xaltest::TempDir& dir, const std::string& input, long from) {
  xaltest::ChildOptions options = xaltest::fedWith(input);
  if (from > 0) {
    options.environment = {std::string("LD_PRELOAD=") + XAL_FIRST_ALLOCATIONS_FAIL,
                           "XAL_FAIL_ALLOCATIONS_FROM=" + std::to_string(from)};
  }
  return xaltest::xaledit({"lsp"}, dir.path(), options);
}

TEST(LspOutOfMemory, EveryAllocationFailingInTurnEndsTheSessionCleanly) {
  if (xaltest::kSanitized) GTEST_SKIP() << "a sanitizer's runtime must be the first library loaded";
#if !defined(XAL_FIRST_ALLOCATIONS_FAIL)
  GTEST_SKIP() << "built without the allocation-failing library";
#else
  if (XAL_STATIC_XALEDIT) GTEST_SKIP() << "a statically linked xaledit takes no preloaded library";
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("characters.txt"), xaltest::readFile(std::string(XAL_EXAMPLES_DIR) + "/characters.txt"));
  const std::string input = session(dir);
  const xaltest::RunResult plain = serveFailingFrom(dir, input, 0);
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  const int plainFrames = wholeFrames(plain.out);
  // The answers to initialize and hover, two sets of diagnostics (the warning, then none) and shutdown.
  ASSERT_EQ(plainFrames, 5) << plain.out;
  ASSERT_NE(plain.out.find("\"code\":\"unknown-keyword\""), std::string::npos) << plain.out;
  ASSERT_NE(plain.out.find("defined in characters.txt"), std::string::npos) << plain.out;

  // Runs side by side, a batch at a time, until one needs no allocation past its start.
  constexpr long kBatch = 6;
  long failed = 0;
  int stoppedMidway = 0;  // runs that wrote some of the frames before memory ran out
  for (long from = 1; failed == from - 1; from += kBatch) {
    std::vector<xaltest::RunResult> results(kBatch);
    std::vector<std::thread> runs;
    for (long i = 0; i < kBatch; ++i) {
      runs.emplace_back([&, i] { results[static_cast<size_t>(i)] = serveFailingFrom(dir, input, from + i); });
    }
    for (std::thread& run : runs) run.join();
    for (long i = 0; i < kBatch; ++i) {
      const xaltest::RunResult& r = results[static_cast<size_t>(i)];
      SCOPED_TRACE("allocations fail from the " + std::to_string(from + i) + "th on");
      ASSERT_EQ(r.signal, 0) << r.err;
      if (r.err.rfind(kFailedOnPurpose, 0) != 0) continue;  // past the session's last allocation
      if (failed == from + i - 1) failed = from + i;
      if (r.exitStatus == 2) {
        EXPECT_EQ(r.err, kFailedOnPurpose + kOutOfMemory);
        const int frames = wholeFrames(r.out);
        EXPECT_GE(frames, 0) << "half a frame: " << r.out;
        EXPECT_EQ(r.out, plain.out.substr(0, r.out.size()));
        if (frames > 0 && frames < plainFrames) ++stoppedMidway;
        continue;
      }
      // Only the teardown was left: the session went as it goes with memory.
      EXPECT_EQ(r.exitStatus, plain.exitStatus) << r.err;
      EXPECT_EQ(r.out, plain.out);
      EXPECT_EQ(r.err, kFailedOnPurpose + plain.err);
    }
  }
  EXPECT_GT(failed, 500) << "the sweep reached the session's allocations";
  EXPECT_GT(stoppedMidway, 0) << "memory ran out between answers in some run";
#endif
}

}  // namespace
