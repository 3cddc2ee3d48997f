// The example game (examples/game/main.c) prints the records of the example
// tables with the same fields and values as `xaledit decode --format json`:
// its expected output is written here from decode's JSON, line for line.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/sanitizers.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/decode/decode.h"
#include "xal/records.h"

namespace {

// The value as 0x and eight upper-case digits, padded with zeros, so 12 becomes 0x0000000C. That
// takes ten characters and the ending 0x00, which fit the 16 of the buffer.
std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// A word as the game shows it: its value, then its keyword when it has one.
std::string valueText(const nlohmann::json& word) {
  // The keyword field has to be present, null for a word without one, because operator[] on a
  // const object must not be asked for a missing key. The sequence field may be absent, so it is
  // looked for first. The value 0x80030002 with the keyword HELLO and the sequence 2 gives
  // "0x80030002 HELLO 2".
  std::string text = hex(word["value"].get<uint32_t>());
  if (!word["keyword"].is_null()) text += " " + word["keyword"].get<std::string>();
  if (word.contains("sequence")) text += " " + std::to_string(word["sequence"].get<unsigned>());
  return text;
}

// Takes two digits at a time for one byte, so "610A" gives the letter a and a line feed. The
// loop's bound drops an odd last digit, and std::stoi throws when a pair holds no number.
std::string fromHex(const std::string& digits) {
  std::string bytes;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return bytes;
}

std::string quoted(const std::string& bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative and print as FFFFFFE9; through
    // unsigned char it becomes \xE9, four characters that fit the small buffer.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += std::string("\\") + c;
    } else if (b < 0x20 || b >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text + "\"";
}

// One record's line, from its JSON object.
std::string lineOf(const xal_layout& layout, const nlohmann::json& record) {
  std::string line = record["kind"].get<std::string>() + " " + std::to_string(record["record"].get<unsigned>()) +
                     ": identifier " + valueText(record["identifier"]);
  for (unsigned i = 0; i < layout.word_count; ++i) {
    const nlohmann::json& word = record[layout.word_keys[i]];
    // A word comes either as an object with its value and keyword or as a bare number, which is
    // shown in hex alone.
    line += std::string("; ") + layout.word_names[i] + " " +
            (word.is_object() ? valueText(word) : hex(word.get<uint32_t>()));
  }
  for (unsigned i = 0; i < layout.text_count; ++i) {
    const std::string name = layout.texts[i].name;
    // A text stands under its own name or, as hex digits, under that name with Hex added. Both are
    // brought back to raw bytes, so that quoted alone decides how a byte is escaped.
    const std::string bytes = record.contains(name + "Hex") ? fromHex(record[name + "Hex"].get<std::string>())
                                                            : record[name].get<std::string>();
    line += "; " + name + " " + quoted(bytes);
  }
  if (layout.list_name != nullptr) {
    line += std::string("; ") + layout.list_name + " [";
    const nlohmann::json& items = record[layout.list_name];
    // The comma goes before an item, not after it, so an empty list gives "[]" and a list of one
    // has no comma.
    for (size_t i = 0; i < items.size(); ++i) line += (i > 0 ? ", " : "") + valueText(items[i]);
    line += "]";
  }
  return line + "\n";
}

// What the game prints for one record file: its count, then a line per record.
std::string expectedFor(const XalTableDescription& table, const std::string& records) {
  XalOut out;
  xal::out_stream::openMemory(&out);
  const XalDecodeSummary summary = xal::decode::decodeRecords(records, table.kind, XAL_DECODE_JSON, &out);
  // The JSON is copied before the stream is closed, since the string must not depend on the
  // stream's buffer. A null buffer is replaced by an empty text because std::string cannot be
  // built from null.
  const std::string json(out.buffer != nullptr ? out.buffer : "", out.used);
  xal::out_stream::close(&out);
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
  EXPECT_FALSE(summary.faulty) << xal::decode::describeFault(summary.fault);
  const xal_layout* layout = xal_layout_of(table.classBits);
  std::string expected = std::string(table.recordFile) + ": " + std::to_string(summary.records) + " records\n";
  size_t start = 0;
  // A record's object ends at its line feed, so the text is cut there and parsed a line at a time;
  // with no line feed left, the loop ends.
  for (size_t end = json.find('\n'); end != std::string::npos; start = end + 1, end = json.find('\n', start)) {
    expected += lineOf(*layout, nlohmann::json::parse(json.substr(start, end - start)));
  }
  return expected;
}

// The game's output for the record files in `folder`, and what decode makes of them.
void expectTheGameShowsWhatDecodeReads(const std::string& folder) {
  // The tables are joined in the registry's order and compared as one string, so the game must
  // print them in that order too.
  std::string expected;
  for (const XalRegisteredTable& registered : xal::registry::all()) {
    const XalTableDescription& table = *registered.description;
    expected += expectedFor(table, xaltest::readFile(folder + "/" + std::string(table.recordFile)));
  }
  const xaltest::RunResult game = xaltest::run(xaltest::tool("greyfen_records"), {folder}, folder);
  EXPECT_EQ(game.exitStatus, 0) << game.err;
  EXPECT_EQ(game.err, "");
  EXPECT_EQ(game.out, expected);
}

std::string exampleSource(const XalTableDescription& table) {
  return std::string(XAL_EXAMPLES_DIR) + "/" + std::string(table.sourceFiles.front());
}

// The example tables compiled into `dir` by their compilers.
void compileExamples(const xaltest::TempDir& dir) {
  for (const XalRegisteredTable& registered : xal::registry::all()) {
    const XalTableDescription& table = *registered.description;
    const xaltest::RunResult compiled =
        xaltest::run(xaltest::tool(std::string(table.program)),
                     {exampleSource(table), dir.file(std::string(table.recordFile))}, dir.path());
    ASSERT_EQ(compiled.exitStatus, 0);
  }
}

TEST(ExampleGame, PrintsTheExampleTablesAsDecodeReadsThem) {
  xaltest::TempDir dir;
  compileExamples(dir);
  expectTheGameShowsWhatDecodeReads(dir.path());
}

#ifdef XAL_FIRST_ALLOCATIONS_FAIL
// Whichever allocation fails, in the C library's stdio or in the record
// library, the game says which table did not load and why, and nothing crashes.
TEST(ExampleGame, ATableWithoutMemoryIsRefusedWithItsReason) {
  if (xaltest::kSanitized) GTEST_SKIP() << "a sanitizer's runtime must be the first library loaded";
  xaltest::TempDir dir;
  compileExamples(dir);
  // A run with no failing allocation gives the output that the runs below are held against.
  const xaltest::RunResult whole = xaltest::run(xaltest::tool("greyfen_records"), {dir.path()}, dir.path());
  ASSERT_EQ(whole.exitStatus, 0);
  size_t outOfMemory = 0;
  // Moves the one failing allocation along: at 0 the first is refused, at 30 the thirty-first.
  for (int skipped = 0; skipped <= 30; ++skipped) {
    SCOPED_TRACE(skipped);
    xaltest::ChildOptions options;
    options.environment = {std::string("LD_PRELOAD=") + XAL_FIRST_ALLOCATIONS_FAIL, "XAL_FAIL_FIRST_ALLOCATIONS=1",
                           "XAL_SKIP_ALLOCATIONS=" + std::to_string(skipped)};
    const xaltest::RunResult game = xaltest::run(xaltest::tool("greyfen_records"), {dir.path()}, dir.path(), options);
    ASSERT_EQ(game.signal, 0);
    size_t refused = 0;
    std::istringstream lines(game.err);
    for (std::string line; std::getline(lines, line);) {
      if (line == "allocation failed on purpose") continue;
      // Finding the prefix at position 0, with the search held to that position, means that the
      // line starts with it.
      const bool named = line.rfind("greyfen: " + dir.path() + "/xal", 0) == 0 &&
                         (line.ends_with(": out of memory") || line.ends_with(": the file cannot be read"));
      EXPECT_TRUE(named) << line;
      outOfMemory += line.ends_with(": out of memory") ? 1 : 0;
      ++refused;
    }
    EXPECT_LE(refused, 1u) << "one allocation fails: one table at most";
    EXPECT_EQ(game.exitStatus, refused > 0 ? 1 : 0) << game.err;
    // With no table refused, the failed allocation was one the game can do without, so its output
    // must be complete.
    if (refused == 0) {
      EXPECT_EQ(game.out, whole.out);
    }
  }
  // Guards the loop itself: if no run had reached an allocation that ends in "out of memory", the
  // checks above would have shown nothing about that case.
  EXPECT_GT(outOfMemory, 0u) << "no allocation of the record library's failed";
}
#endif

// The example's French tables, as xaledit builds them from the translation.
TEST(ExampleGame, PrintsTheTranslatedTablesAsDecodeReadsThem) {
  xaltest::TempDir dir;
  const std::string translation = std::string(XAL_EXAMPLES_DIR) + "/translations/fr.po";
  for (const XalRegisteredTable& registered : xal::registry::all()) {
    const xaltest::RunResult built = xaltest::run(
        xaltest::tool("xaledit"),
        {"build", "--translation", translation, "-o", dir.path(), exampleSource(*registered.description)}, dir.path());
    ASSERT_EQ(built.exitStatus, 0) << built.err;
  }
  expectTheGameShowsWhatDecodeReads(dir.path());
}

TEST(ExampleGame, ATableThatDoesNotLoadIsNamedWithItsFault) {
  xaltest::TempDir dir;
  for (const XalRegisteredTable& registered : xal::registry::all()) {
    // An empty file is a sound table of no records, so the file overwritten below is the one table
    // with a fault.
    xaltest::writeFile(dir.file(std::string(registered.description->recordFile)), "");
  }
  // The length is given because the literal holds 0x00 bytes, at which a plain C string would end.
  // Bytes 0 to 3 are the identifier 0x10000001, bytes 4 to 7 a zero word, and byte 8 is the text
  // "x" with no 0x00 after it.
  xaltest::writeFile(dir.file("xalDeath.dat"), std::string("\x01\x00\x00\x10\x00\x00\x00\x00x", 9));
  const xaltest::RunResult game = xaltest::run(xaltest::tool("greyfen_records"), {dir.path()}, dir.path());
  EXPECT_EQ(game.exitStatus, 1);
  EXPECT_EQ(game.err, "greyfen: " + dir.file("xalDeath.dat") +
                          ": record 1 (at byte offset 0): the description text that starts at byte offset 8 runs to "
                          "the end of the file without the 0x00 that ends it\n");
}

}  // namespace
