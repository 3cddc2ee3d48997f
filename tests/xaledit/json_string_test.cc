// The one JSON string writer, in the checker's style and in decode's.
#include "tools/xaledit/common/json_string.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonString, BothStyles) {
  struct Case {
    const char* bytes;
    const char* diagnostics;
    const char* decoded;
  };
  const Case cases[] = {
      {"plain", "\"plain\"", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\"", "\"a\\\"b\\\\c\""},
      {"\t\n", "\"\\t\\n\"", "\"\\t\\n\""},
      {"\r", "\"\\u000d\"", "\"\\r\""},
      {"\x01\x7F", "\"\\u0001\\u007f\"", "\"\\u0001\\u007F\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\"", "\"caf\xC3\xA9\""},               // UTF-8 kept
      {"caf\xE9", "\"caf\\u00e9\"", "\"caf\xEF\xBF\xBD\""},                // a Latin-1 byte
      {"\xE2\x82", "\"\\u00e2\\u0082\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a sequence cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xal::json_string::of(c.bytes, kJsonDiagnostics), c.diagnostics) << c.bytes;
    EXPECT_EQ(xal::json_string::of(c.bytes, kJsonDecodedText), c.decoded) << c.bytes;
  }
}

}  // namespace
