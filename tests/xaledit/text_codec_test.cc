// The one text codec: code points in UTF-8 at every length's edges, each of
// Windows-1252's bytes 0x80..0x9F, and import and fix reading the same bytes
// the same way.
#include "tools/xaledit/common/text_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/xaledit.h"

namespace {

TEST(TextCodec, CodePointsInUtf8AtTheEdgesOfEachLength) {
  const struct {
    char32_t code;
    const char* utf8;
  } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    xal::text_codec::appendUtf8(&out, c.code);
    EXPECT_EQ(out, std::string("x") + c.utf8) << std::hex << static_cast<unsigned>(c.code);
  }
}

// The five bytes Windows-1252 leaves undefined are no character; every other
// byte of 0x80..0x9F is its typographic character, and 0xA0 on are Latin-1's.
TEST(TextCodec, Windows1252DefinesAllButFiveBytes) {
  const unsigned char undefined[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
    const bool none = std::find(std::begin(undefined), std::end(undefined), byte) != std::end(undefined);
    EXPECT_EQ(xal::text_codec::windows1252(static_cast<unsigned char>(byte)) == 0, none) << std::hex << byte;
  }
  const struct {
    unsigned char byte;
    char32_t code;
  } known[] = {{0x80, 0x20AC}, {0x8A, 0x0160}, {0x93, 0x201C}, {0x94, 0x201D}, {0x9F, 0x0178},
               {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000}, {0x41, 0x0041}};
  for (const auto& k : known) EXPECT_EQ(xal::text_codec::windows1252(k.byte), k.code) << std::hex << +k.byte;

  std::string out;
  size_t at = 99;
  EXPECT_TRUE(xal::text_codec::fromWindows1252(std::string("caf\xE9\0\x93q\x94", 8), &out, &at));
  EXPECT_EQ(out, std::string("caf\xC3\xA9\0\xE2\x80\x9Cq\xE2\x80\x9D", 13));
  for (const unsigned char byte : undefined) {
    out.clear();
    const std::string text = std::string("caf\xE9 ") + static_cast<char>(byte) + "!";
    EXPECT_FALSE(xal::text_codec::fromWindows1252(text, &out, &at)) << std::hex << +byte;
    EXPECT_EQ(at, 5u);
    EXPECT_EQ(out, "caf\xC3\xA9 ");
  }
}

TEST(TextCodec, Utf16InBothOrders) {
  std::string out;
  xal::text_codec::fromUtf16(std::string("a\0\xAC\x20\x3D\xD8\x00\xDE", 8), false, &out);
  EXPECT_EQ(out, "a\xE2\x82\xAC\xF0\x9F\x98\x80");
  out.clear();
  xal::text_codec::fromUtf16(std::string("\0a\xD8\x3D"
                                         "b",
                                         5),
                             true, &out);
  EXPECT_EQ(out, "a\xEF\xBF\xBD\xEF\xBF\xBD") << "a lone surrogate, and a byte short of its unit";
}

// A table's bytes in Windows-1252 are made UTF-8 alike by import (from an
// export) and by fix (in a source table); a byte that Windows-1252 leaves
// undefined is read by neither into a control character.
TEST(TextCodec, ImportAndFixReadWindows1252Alike) {
  const std::string defined = "7\tcaf\xE9 \x93ok\x94\nEND OF FILE\t\n";
  const std::string utf8 = "7\tcaf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D\nEND OF FILE\t\n";
  const std::string undefined = "7\tcaf\xE9 \x81\nEND OF FILE\t\n";
  {
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("deaths.tsv"), defined);
    xaltest::writeFile(dir.file("deaths.txt"), defined);
    const xaltest::RunResult imported = xaltest::xaledit({"import", "deaths.tsv", "-o", "out"}, dir.path());
    EXPECT_EQ(imported.exitStatus, 0) << imported.err;
    EXPECT_EQ(xaltest::readFile(dir.file("out/deaths.txt")), utf8);
    const xaltest::RunResult fixed = xaltest::xaledit({"fix", "deaths.txt"}, dir.path());
    EXPECT_EQ(xaltest::readFile(dir.file("deaths.txt")), utf8) << fixed.err;
  }
  {
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("deaths.tsv"), undefined);
    xaltest::writeFile(dir.file("deaths.txt"), undefined);
    const xaltest::RunResult imported = xaltest::xaledit({"import", "deaths.tsv", "-o", "out"}, dir.path());
    EXPECT_EQ(imported.exitStatus, 2);
    EXPECT_NE(imported.err.find("deaths.tsv: error: the export is not UTF-8, and its byte 0x81 at byte offset 7 is no "
                                "character in Windows-1252 either: save it as UTF-8"),
              std::string::npos)
        << imported.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/deaths.txt")));
    xaltest::xaledit({"fix", "deaths.txt"}, dir.path());
    EXPECT_EQ(xaltest::readFile(dir.file("deaths.txt")), undefined);
  }
}

}  // namespace
