// Trials as a designer makes mistakes: one mistake planted on a random line
// of an example table, and the check must name that line first. Each kind of
// mistake is planted on many lines, chosen by a seeded generator so that a
// failure is repeated exactly.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "core/keyword_table.h"
#include "tests/support/files.h"
#include "tests/xaledit/check_support.h"

namespace {

enum Mistake { kSpacesForTab, kBlankLineBefore, kSpacesBetweenItems, kLastCommaMissing };

struct Trial {
  const char* table;  // a file of examples/
  XalTableKind kind;
  Mistake mistake;
};

const Trial kTrials[] = {
    {"talk.txt", XAL_TABLE_TALK, kSpacesForTab},
    {"talk.txt", XAL_TABLE_TALK, kBlankLineBefore},
    {"deaths.txt", XAL_TABLE_DEATH, kSpacesForTab},
    {"commands.txt", XAL_TABLE_COMMAND, kSpacesForTab},
    {"commands.txt", XAL_TABLE_COMMAND, kBlankLineBefore},
    {"clues.txt", XAL_TABLE_CLUE, kSpacesForTab},
    {"clues.txt", XAL_TABLE_CLUE, kBlankLineBefore},
    {"clues.txt", XAL_TABLE_CLUE, kSpacesBetweenItems},
    {"characters.txt", XAL_TABLE_CHARACTER, kSpacesForTab},
    {"characters.txt", XAL_TABLE_CHARACTER, kBlankLineBefore},
    {"characters.txt", XAL_TABLE_CHARACTER, kSpacesBetweenItems},
    {"characters.txt", XAL_TABLE_CHARACTER, kLastCommaMissing},
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A line whose first field is a keyword, in any letter case: an entry's first line.
bool startsWithKeyword(const std::string& line) {
  std::string first = line.substr(0, line.find('\t'));
  for (char& c : first) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return !first.empty() && xal::keyword_table::find(first.data(), first.size()) != 0;
}

// The list on a line: the range of its comma-ended items, which are at least two.
bool findList(const std::string& line, size_t* start, size_t* end) {
  size_t from = 0;
  for (size_t tab = 0; tab != std::string::npos; from = tab + 1) {
    tab = line.find('\t', from);
    const std::string field = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
    if (!field.empty() && field.back() == ',' && std::count(field.begin(), field.end(), ',') >= 2) {
      *start = from;
      *end = from + field.size();
      return true;
    }
    if (tab == std::string::npos) break;
  }
  return false;
}

// Plants the mistake on line `at` (0-based); false when that line cannot take it.
bool plant(Mistake mistake, std::vector<std::string>* lines, size_t at, std::mt19937* random) {
  std::string& line = (*lines)[at];
  if (line.find('\t') == std::string::npos || line.rfind("END OF FILE", 0) == 0) return false;
  size_t start = 0;
  size_t end = 0;
  switch (mistake) {
    case kSpacesForTab: {
      std::vector<size_t> tabs;
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') tabs.push_back(i);
      }
      line.replace(tabs[(*random)() % tabs.size()], 1, "  ");
      return true;
    }
    case kBlankLineBefore:
      // Before a keyword: a blank line before a number changes nothing the compiler makes.
      if (!startsWithKeyword(line)) return false;
      lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(at), std::string());
      return true;
    case kSpacesBetweenItems:
      if (!findList(line, &start, &end)) return false;
      line[line.find(',', start)] = ' ';
      return true;
    case kLastCommaMissing:
      if (line.back() != ',') return false;
      line.pop_back();
      return true;
  }
  return false;
}

TEST(CheckTrials, OnePlantedMistakeIsNamedAtItsLine) {
  for (const Trial& trial : kTrials) {
    const std::vector<std::string> table =
        linesOf(xaltest::readFile(std::string(XAL_EXAMPLES_DIR) + "/" + trial.table));
    std::mt19937 random(20261225u + static_cast<unsigned>(trial.mistake));
    unsigned planted = 0;
    for (unsigned attempt = 0; attempt < 400 && planted < 20; ++attempt) {
      std::vector<std::string> lines = table;
      const size_t at = random() % lines.size();
      if (!plant(trial.mistake, &lines, at, &random)) continue;
      ++planted;
      const xalcheck::CheckRun run = xalcheck::check({XalCheckTable{trial.table, trial.kind, joined(lines)}});
      ASSERT_FALSE(run.printed.empty()) << trial.table << " mistake " << trial.mistake << " on line " << at + 1 << ":\n"
                                        << joined(lines);
      const std::string& position = run.printed.front().position;
      EXPECT_EQ(position.substr(0, position.find(':')), std::to_string(at + 1))
          << trial.table << " mistake " << trial.mistake << ":\n"
          << run.output;
    }
    EXPECT_GE(planted, 5u) << trial.table << " mistake " << trial.mistake;
  }
}

}  // namespace

namespace {

TEST(CheckTrials, AWarningOnALaterLineOfAnEntryNamesTheEntrysFirstLine) {
  const std::string table =
      "ALAQUA\tAlaqua Marsh\tThe housekeeper.\n"
      "She carries every key.\t67108865 67108866,\n"
      "END OF FILE\t\n";
  const xalcheck::CheckRun run = xalcheck::check({XalCheckTable{"characters.txt", XAL_TABLE_CHARACTER, table}});
  ASSERT_EQ(run.printed.size(), 2u) << run.output;
  EXPECT_EQ(run.printed[0].name, "list-item-words");
  EXPECT_EQ(run.printed[0].position, "2:33");  // at the item dropped
  EXPECT_EQ(run.printed[1].level, "note");
  EXPECT_EQ(run.printed[1].position, "1:1");
  EXPECT_EQ(run.printed[1].message, "the entry starts here");
}

}  // namespace
