// Megabytes of random input from fixed seeds, end to end against each compiler:
// whatever the bytes, the run ends (a hang is caught by the test timeout) with
// exit status 0, nothing on standard error, exactly one verdict line after at
// most one message, and a record file of whole records within their fields'
// limits. The character compiler's two echoes must show exactly the records
// of its record file.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/hardening/hardening_support.h"
#include "tests/support/process.h"

namespace xalhard {
namespace {

constexpr size_t kInputSize = size_t{3} << 20;

// Uniform random bytes.
std::string uniformBytes(uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(kInputSize, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFFu);
  return s;
}

// Lines shaped like the table's syntax, with random numbers, keywords in any
// case, random bytes in the texts (0x1A left out, so the input runs to its
// end) and now and then one byte changed, so the parse meets broken lines deep
// into the file.
std::string tableShapedNoise(Table t, uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  static const char* const kWords[] = {"HELLO", "alaqua", "PerpItem", "look", "GO",         "SHEROESHA",   "goodbye",
                                       "0",     "-1",     "+7",       "0x10", "4294967295", "end of file", ""};
  auto number = [&] {
    std::string n = pick(8) == 0 ? "-" : "";
    n += static_cast<char>('1' + pick(9));
    for (uint32_t i = pick(10); i > 0; --i) n += static_cast<char>('0' + pick(10));
    return n;
  };
  auto identifier = [&] {
    if (pick(2) == 0) return number();
    std::string w = kWords[pick(sizeof kWords / sizeof kWords[0])];
    return w;
  };
  // A numbered identifier: a keyword (or other text of value 0) takes a
  // sequence number after it, a number stands alone.
  auto numbered = [&] {
    const std::string w = identifier();
    const bool alone = w[0] == '-' || w[0] == '+' || (w[0] >= '1' && w[0] <= '9');
    return alone ? w : w + "\t" + number();
  };
  auto text = [&](char delimiter, uint32_t longest) {
    std::string s;
    for (uint32_t i = pick(longest); i > 0; --i) {
      char c = static_cast<char>(pick(256));
      if (c == 0x1A || c == delimiter) c = ' ';
      s += c;
    }
    return s;
  };
  auto items = [&] {
    std::string s;
    for (uint32_t i = 1 + pick(4); i > 0; --i) s += identifier() + ",";
    return s;
  };
  std::string out;
  while (out.size() < kInputSize) {
    std::string line;
    switch (t) {
      case Table::kCharacter:
        line = identifier() + "\t" + text('\t', 20) + "\t" + text('\t', 300) + "\t" + items() + "\n";
        break;
      case Table::kTalk:
        line = numbered() + "\t" + identifier() + "\t" + identifier() + "\t" + text('\n', 300) + "\n";
        break;
      case Table::kClue:
        line = numbered() + "\t" + items() + "\t" + text('\n', 300) + "\n";
        break;
      case Table::kCommand:
        line = identifier() + "\t" + text('\n', 300) + "\n";
        break;
      case Table::kDeath:
        line = number() + "\t" + text('\n', 300) + "\n";
        break;
    }
    if (pick(8) == 0) line.insert(line.size() - 1, "\r");
    if (pick(20000) == 0) {
      char c = static_cast<char>(pick(256));
      line[pick(static_cast<uint32_t>(line.size()))] = c == 0x1A ? '\t' : c;
    }
    out += line;
  }
  return out + "END OF FILE\t";
}

bool startsWith(const std::string& s, size_t at, const std::string& part) {
  return s.size() - at >= part.size() && s.compare(at, part.size(), part) == 0;
}

// The console of a run whose record file holds `recs`: the parser's echoes
// (each record's list may have met the sentinel first), then at most one
// message, one verdict, and the writer's echoes.
testing::AssertionResult consoleMatches(Table t, const std::string& console, const std::vector<Rec>& recs) {
  size_t at = 0;
  for (size_t i = 0; i < recs.size(); ++i) {
    if (startsWith(console, at, kBreak)) at += kBreak.size();
    if (!startsWith(console, at, recs[i].parserEcho)) {
      return testing::AssertionFailure() << "parser echo of record " << i + 1 << " not at byte " << at;
    }
    at += recs[i].parserEcho.size();
  }
  const std::string writer = writerEchoOf(recs, recs.size());
  if (console.size() - at < writer.size() || console.compare(console.size() - writer.size(), writer.size(), writer)) {
    return testing::AssertionFailure() << "the console does not end with the writer's echo of the records";
  }
  std::string middle = console.substr(at, console.size() - writer.size() - at);
  while (startsWith(middle, 0, kBreak)) middle.erase(0, kBreak.size());
  std::vector<std::string> allowed;
  std::string verdict;
  if (middle.size() >= kDidntFail.size() &&
      middle.compare(middle.size() - kDidntFail.size(), kDidntFail.size(), kDidntFail) == 0) {
    verdict = kDidntFail;
    allowed = {""};
  } else if (middle.size() >= kFailed.size() &&
             middle.compare(middle.size() - kFailed.size(), kFailed.size(), kFailed) == 0) {
    verdict = kFailed;
    allowed = {kShortTooLong, kLongTooLong, kEndedEarly};
    if (t == Table::kDeath) allowed.push_back(kBadDeathNumber);
  } else {
    return testing::AssertionFailure() << "no verdict line before the writer's echo";
  }
  const std::string message = middle.substr(0, middle.size() - verdict.size());
  for (const std::string& m : allowed) {
    if (message == m) return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "unexpected text before the verdict" << verdict << ": "
                                     << message.substr(0, 200);
}

struct NoiseCase {
  Table table;
  const char* kind;
  std::string (*make)(Table, uint32_t);
};

void PrintTo(const NoiseCase& c, std::ostream* os) { *os << tableName(c.table) << " " << c.kind; }

class RandomInput : public testing::TestWithParam<NoiseCase> {};

TEST_P(RandomInput, EndsCleanlyWithWholeRecords) {
  const NoiseCase& c = GetParam();
  xaltest::TempDir dir;
  const uint32_t seed = 20240601u + static_cast<uint32_t>(c.table);
  xaltest::writeFile(dir.file("source.txt"), c.make(c.table, seed));
  const auto r = runCompiler(c.table, {"source.txt", "out.dat"}, dir.path());
  EXPECT_EQ(0, r.exitStatus);
  EXPECT_EQ(0, r.signal);
  EXPECT_EQ("", r.err.substr(0, 2000));
  bool exists = false;
  const std::string file = xaltest::readFile(dir.file("out.dat"), &exists);
  ASSERT_TRUE(exists);
  std::vector<Rec> recs;
  std::string why;
  ASSERT_TRUE(cutRecords(c.table, file, &recs, &why)) << why;
  const auto verdict = consoleMatches(c.table, maskAddresses(r.out, {"ADDR", false}), recs);
  EXPECT_TRUE(verdict);
  RecordProperty("records", static_cast<int>(recs.size()));
}

std::vector<NoiseCase> noiseCases() {
  std::vector<NoiseCase> cases;
  for (Table t : kAllTables) {
    cases.push_back({t, "uniform", [](Table, uint32_t seed) { return uniformBytes(seed); }});
    cases.push_back({t, "shaped", tableShapedNoise});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tables, RandomInput, testing::ValuesIn(noiseCases()),
                         [](const testing::TestParamInfo<NoiseCase>& p) {
                           return tableName(p.param.table) + "_" + p.param.kind;
                         });

}  // namespace
}  // namespace xalhard
