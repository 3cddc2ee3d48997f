// Compile, decode, compile again: the second record file is the first, byte
// for byte, for every golden source and for generated sources full of traps.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/keyword_table.h"
#include "tests/xaledit/decode_test_support.h"
#include "tools/registry/table_registry.h"

namespace {

// Compiles `source`, decodes the record file and compiles the decoded source;
// a failure names the first differing byte.
void expectRoundTrip(XalTableKind kind, const std::string& source, const xaltest::TempDir& dir) {
  const std::string records = xaltest::compileSource(kind, source, dir);
  const xaltest::Decoded decoded = xaltest::decodeToText(records, kind, XAL_DECODE_SOURCE);
  ASSERT_FALSE(decoded.summary.faulty) << xal::decode::describeFault(decoded.summary.fault);
  const std::string again = xaltest::compileSource(kind, decoded.text, dir);
  if (again == records) return;
  size_t at = 0;
  while (at < again.size() && at < records.size() && again[at] == records[at]) ++at;
  FAIL() << "records differ at byte " << at << " (" << records.size() << " bytes, then " << again.size()
         << ")\ndecoded source:\n"
         << decoded.text;
}

struct GoldenTable {
  const char* folder;
  XalTableKind kind;
};

constexpr GoldenTable kGoldenTables[] = {
    {"character", XAL_TABLE_CHARACTER}, {"talk", XAL_TABLE_TALK},   {"clue", XAL_TABLE_CLUE},
    {"command", XAL_TABLE_COMMAND},     {"death", XAL_TABLE_DEATH},
};

TEST(DecodeRoundTrip, EveryGoldenSource) {
  xaltest::TempDir dir(xaltest::TempDir::kInMemory);
  for (const GoldenTable& table : kGoldenTables) {
    const std::filesystem::path folder = std::filesystem::path(XAL_GOLDEN_DIR) / table.folder;
    size_t sources = 0;
    for (const std::string& name : xaltest::listFiles(folder.string())) {
      if (std::filesystem::path(name).extension() != ".src") continue;
      SCOPED_TRACE(std::string(table.folder) + "/" + name);
      expectRoundTrip(table.kind, xaltest::readFile((folder / name).string()), dir);
      ++sources;
    }
    EXPECT_GT(sources, 5u) << table.folder;
  }
}

TEST(DecodeRoundTrip, EveryExampleTable) {
  xaltest::TempDir dir(xaltest::TempDir::kInMemory);
  for (const XalTableKind kind : xal::registry::kinds()) {
    const std::string path = std::string(XAL_EXAMPLES_DIR) + "/" + std::string(xal::table_kind::sourceFileName(kind));
    SCOPED_TRACE(path);
    const std::string source = xaltest::readFile(path);
    ASSERT_FALSE(source.empty());
    expectRoundTrip(kind, source, dir);
  }
}

// Sources a designer could type, traps included: keywords in any case, numbers
// that wrap or carry leading blanks, sequence numbers, empty texts, tabs,
// commas and carriage returns in texts, descriptions over several lines,
// lists with zero items, and now and then a byte that ends the input.
class SourceGenerator {
 public:
  explicit SourceGenerator(uint32_t seed) : random_(seed) {}

  std::string table(XalTableKind kind) {
    std::string source;
    const unsigned lines = below(6);
    for (unsigned i = 0; i < lines; ++i) source += line(kind);
    if (below(20) != 0) source += "END OF FILE\t";
    return source;
  }

 private:
  unsigned below(unsigned n) { return static_cast<unsigned>(random_() % n); }

  std::string mixedCase(std::string_view word) {
    std::string out(word);
    for (char& c : out) {
      if (below(2) == 0) c = static_cast<char>(c + ('a' - 'A'));
    }
    return out;
  }

  std::string keyword() {
    return mixedCase(xal::keyword_table::kTable[below(static_cast<unsigned>(xal::keyword_table::kCount))].word);
  }

  std::string number() {
    switch (below(6)) {
      case 0:
        return std::to_string(below(20));
      case 1:
        return std::to_string(random_());  // any 32-bit value
      case 2:
        return std::to_string(uint64_t{random_()} * 7919u);  // wraps modulo 2^32
      case 3:
        return "-" + std::to_string(below(100000));
      case 4:
        return " \n 0" + std::to_string(below(1000));  // leading blanks and zeros
      default:
        return std::to_string(below(1000)) + "x";  // digits then letters
    }
  }

  // An identifier field read by the identifier-field rule.
  std::string identifier() {
    switch (below(5)) {
      case 0:
      case 1:
        return keyword();
      case 2:
        return number();
      case 3:
        return "0";
      default:
        return below(2) == 0 ? "" : "nokeyword";
    }
  }

  // A numbered identifier: a number alone, or a word and its sequence number.
  std::string numbered() {
    if (below(3) == 0) return number() + "\t";
    const std::string word = below(4) == 0 ? identifier() : keyword();
    if (word.empty() || xal::identifier::numberValue(word.c_str()) == 0) return word + "\t" + number() + "\t";
    return word + "\t";
  }

  // Text bytes; `delimiter` is left out, so that the field ends where meant.
  std::string text(char delimiter, size_t longest) {
    static constexpr const char* kPieces[] = {"a",    "Zed",      " ",    ",",           "\t",   "\n", "\r", "\r\n",
                                              "\r\r", "\xC3\xA9", "\xFF", "END OF FILE", "\x7F", "\"", "\\", "0"};
    std::string out;
    const unsigned pieces = below(4) == 0 ? 0 : below(12);
    for (unsigned i = 0; i < pieces; ++i) {
      const std::string piece = kPieces[below(sizeof kPieces / sizeof kPieces[0])];
      if (piece.find(delimiter) != std::string::npos) continue;
      out += piece;
    }
    if (below(200) == 0) out += below(2) == 0 ? '\x1A' : '\0';  // ends the input, or the text
    if (out.size() > longest) out.resize(longest);
    return out;
  }

  std::string list(char endCharacter) {
    std::string out;
    const unsigned items = 1 + below(4);
    for (unsigned i = 0; i < items; ++i) out += identifier() + ",";
    return out + endCharacter;
  }

  // A line as the table's description lays it out, each field ended by its delimiter.
  std::string line(XalTableKind kind) {
    std::string out;
    for (const XalFieldDescription& field : xal::registry::ofKind(kind)->description->fields) {
      switch (field.role) {
        case XAL_ROLE_NUMBERED_IDENTIFIER:
          out += numbered();  // its sequence number with it
          break;
        case XAL_ROLE_SEQUENCE_NUMBER:
          break;
        case XAL_ROLE_CLASS_NUMBER:
          out += number() + field.delimiter;
          break;
        case XAL_ROLE_NAME:
          out += text(field.delimiter, field.buffer - 1) + field.delimiter;
          break;
        case XAL_ROLE_TEXT:
          out += text(field.delimiter, 300) + field.delimiter;
          break;
        case XAL_ROLE_LIST:
          out += list(field.delimiter);
          break;
        default:
          out += identifier() + field.delimiter;
          break;
      }
    }
    return out;
  }

  std::mt19937 random_;
};

constexpr unsigned kGeneratedPerTable = 10000;

class DecodeRoundTripOf : public ::testing::TestWithParam<XalTableKind> {};

TEST_P(DecodeRoundTripOf, GeneratedSources) {
  const XalTableKind kind = GetParam();
  xaltest::TempDir dir(xaltest::TempDir::kInMemory);
  SourceGenerator generator(20261225u + static_cast<uint32_t>(kind));
  for (unsigned i = 0; i < kGeneratedPerTable; ++i) {
    const std::string source = generator.table(kind);
    SCOPED_TRACE("source " + std::to_string(i) + ":\n" + source);
    expectRoundTrip(kind, source, dir);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTable, DecodeRoundTripOf, ::testing::ValuesIn(xal::registry::kinds()),
                         [](const ::testing::TestParamInfo<XalTableKind>& param) {
                           return std::string(xal::table_kind::word(param.param));
                         });

}  // namespace
