// The console tail keeps exactly the last kilobytes of what a parse prints,
// however the writes are cut and however much comes before them.
#include "tools/xaledit/common/console_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A text of `size` bytes in which every position is told apart by its neighbours.
std::string numbered(size_t size) {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
  text.resize(size);
  return text;
}

struct TailCase {
  const char* name;
  size_t printed;  // bytes in all
  size_t piece;    // bytes a write
};

TEST(ConsoleTail, KeepsTheLastBytesOfWhatIsPrinted) {
  const std::vector<TailCase> cases = {
      {"nothing", 0, 1},
      {"one short line", 40, 40},
      {"just under the kept size", kConsoleTailKept - 1, 100},
      {"exactly the kept size", kConsoleTailKept, kConsoleTailKept},
      {"a byte at a time past the kept size", 3 * kConsoleTailKept + 5, 1},
      {"lines past the kept size", 100000, 37},
      {"one write larger than the buffer", 200000, 200000},
      {"writes just under the kept size", 5 * kConsoleTailKept, kConsoleTailKept - 1},
      {"writes of twice the kept size", 9 * kConsoleTailKept + 3, 2 * kConsoleTailKept},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = numbered(c.printed);
    XalConsoleTail console;
    ASSERT_TRUE(xal::console_tail::start(&console));
    for (size_t at = 0; at < text.size(); at += c.piece) {
      xal::out_stream::text(&console.out, std::string_view(text).substr(at, c.piece));
    }
    const std::string kept = xal::console_tail::finish(&console);
    const size_t expected = text.size() < kConsoleTailKept ? text.size() : kConsoleTailKept;
    ASSERT_GE(kept.size(), expected);
    EXPECT_EQ(kept, text.substr(text.size() - kept.size()));
    EXPECT_LE(kept.size(), 2 * kConsoleTailKept);
  }
}

}  // namespace
