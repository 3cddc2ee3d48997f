// The checker's trap rules on a field's text alone: what a number leaves
// unread, class bits, the lines after the closing line, quote shapes and the
// cause behind a compile's stop.
#include <gtest/gtest.h>

#include <string>

#include "core/identifier.h"
#include "tools/xaledit/check/after_sentinel.h"
#include "tools/xaledit/check/class_traps.h"
#include "tools/xaledit/check/number_traps.h"
#include "tools/xaledit/check/quote_traps.h"
#include "tools/xaledit/check/stop_cause.h"
#include "tools/xaledit/check/tab_traps.h"

namespace {

struct LostCase {
  const char* text;
  const char* lost;  // what lostAfterNumber gives
};

TEST(LostAfterNumber, NamesWhatTheNumberValueLeavesOut) {
  const LostCase cases[] = {
      {"67108865;67108867", ";67108867"},
      {"67108865 67108866", " 67108866"},
      {"67108865|67108866", "|67108866"},
      {"67108865/67108866", "/67108866"},
      {"7th", "th"},
      {"134217729abc", "abc"},
      {" -5x", "x"},
      {"3 Coman", " Coman"},
      {"12 ", ""},         // blanks alone lose nothing
      {"12\xC2\xA0", ""},  // nor does a no-break space
      {"12", ""},
      {"", ""},
      {"HELLO", ""},  // no number at all
      {"1,000", ""},  // a thousands separator has a warning of its own
      {"1.000", ""},
      {"1.34218E+08", ""},  // and so has an exponent
      {"1E+20", ""},
      {"5 Drowned.\n6", ""},      // a line end in it is a missing tab
      {"3\xC3\xA0", "\xC3\xA0"},  // a letter whose UTF-8 ends in A0 is no blank
  };
  for (const LostCase& c : cases) {
    EXPECT_EQ(xal::number_traps::lostAfterNumber(c.text), c.lost) << c.text;
  }
}

TEST(NumberForms, AnExponentIsNoThousandsSeparator) {
  struct Form {
    const char* text;
    bool exponent;
    bool thousands;
  };
  const Form forms[] = {
      {"1.34218E+08", true, false}, {"1E+20", true, false}, {"2e5", true, false}, {"1,5E-3", true, false},
      {"1.000", false, true},       {"1,000", false, true}, {"1.", false, false}, {"1E", false, false},
      {"1E+", false, false},        {"E+08", false, false}, {"12", false, false},
  };
  for (const Form& f : forms) {
    EXPECT_EQ(xal::number_traps::isExponentForm(f.text), f.exponent) << f.text;
    EXPECT_EQ(xal::number_traps::isThousandsForm(f.text), f.thousands) << f.text;
  }
  EXPECT_EQ(xal::number_traps::digitsEnd("  +12x"), 5u);
  EXPECT_FALSE(xal::number_traps::hasDigits("+x"));
}

TEST(ClassTraps, BareNumbersAndKeywordsOutsideTheirColumn) {
  using namespace xal::class_traps;
  EXPECT_TRUE(lacksClass(3));
  EXPECT_TRUE(lacksClass(0x03FFFFFFu));
  EXPECT_FALSE(lacksClass(0));
  EXPECT_FALSE(lacksClass(KIND_ROOM + 3));
  EXPECT_FALSE(lacksClass(0xFFFFFFFFu));
  EXPECT_EQ(identifierClass(XAL_TABLE_COMMAND), KIND_COMMAND);
  EXPECT_EQ(identifierClass(XAL_TABLE_CHARACTER), KIND_CHARACTER);
  EXPECT_EQ(identifierClass(XAL_TABLE_DEATH), 0u);
  EXPECT_TRUE(outsideColumn(0x80030000u, KIND_COMMAND));    // HELLO as a command
  EXPECT_TRUE(outsideColumn(0x80030000u, KIND_CHARACTER));  // HELLO as a character
  EXPECT_TRUE(outsideColumn(0x08000001u, KIND_ROOM));       // ALAQUA as a location
  EXPECT_FALSE(outsideColumn(0x40000008u, KIND_COMMAND));   // CHECK as a command
  EXPECT_FALSE(outsideColumn(0x08000001u, 0));              // a column of any class
  EXPECT_FALSE(outsideColumn(0, KIND_COMMAND));
  EXPECT_EQ(className(0x80030002u), "talk");
  EXPECT_EQ(className(KIND_ROOM + 1), "room");
  EXPECT_EQ(className(3), "");
}

TEST(AfterSentinel, EntriesAreToldFromNotes) {
  struct Line {
    const char* text;
    bool entry;
  };
  const Line lines[] = {
      {"3\tThree.", true},
      {"HELLO\t1\tALAQUA\t0\tHi.", true},
      {"hello\t1\tALAQUA\t0\tHi.", true},
      {"HELO\t1\tALAQUA\t0\tHi.", true},  // a misspelt keyword is still an entry
      {"  12\tTwelve.", true},
      {"-1\tShot.", true},  // a negative number: the sign is part of the entry's first field
      {"+5\tFive.", true},
      {"GEN_INSULT\t1\tKAILA\t0\tHi.", true},
      {"id\tname\tdescription", true},  // a header row sorted down
      {"Notes: these deaths are the full set for chapter one.", false},
      {"TODO check the cellar", false},
      {"Remember to ask Coman:\tabout the port", false},  // prose before the tab
      {"\tindented note", false},
      {"END OF FILE\t", false},
      {"", false},
  };
  for (const Line& l : lines) EXPECT_EQ(xal::after_sentinel::looksLikeEntry(l.text), l.entry) << l.text;
}

TEST(QuoteTraps, OnlyTheShapesOfAnExport) {
  using namespace xal::quote_traps;
  EXPECT_TRUE(hasDoubledInnerQuotes("\"He said \"\"no\"\".\""));
  EXPECT_FALSE(hasDoubledInnerQuotes("\"Stop!\" he said. \"Now!\""));
  EXPECT_FALSE(hasDoubledInnerQuotes("\"Good evening.\""));
  EXPECT_FALSE(hasDoubledInnerQuotes("\"\""));
  EXPECT_FALSE(hasDoubledInnerQuotes("no \"\"quotes\"\" around"));
  EXPECT_TRUE(isWrapped("\"Hi.\""));
  EXPECT_FALSE(isWrapped("\""));
  EXPECT_FALSE(inSeveralColumns(0));
  EXPECT_FALSE(inSeveralColumns(1u << 4));
  EXPECT_TRUE(inSeveralColumns((1u << 4) | 1u));
}

TEST(StopCause, TheHintNamesTheRealCause) {
  using xal::stop_cause::hintFor;
  const std::string notes = "END OF FILE\nNotes: the list above is the full one for chapter one and stays";
  EXPECT_NE(hintFor(notes, XAL_FIELD_TOO_LONG, false).find("END OF FILE is followed by a line end, not a tab"),
            std::string::npos);
  EXPECT_NE(hintFor("END OF FILE\r\nNotes", XAL_FIELD_TOO_LONG, false).find("not a tab"), std::string::npos);
  EXPECT_EQ(hintFor(std::string(79, 'a'), XAL_FIELD_TOO_LONG, false),
            "a field this long usually means a missing tab or line end before it");
  EXPECT_NE(hintFor("67108865\nCOMAN", XAL_FIELD_TOO_LONG, true).find("comma after the last item"), std::string::npos);
  const std::string mac = "One.\r2\tTwo\rEND OF FILE\t\r";
  EXPECT_TRUE(xal::stop_cause::hasCarriageReturnLineEnds(mac));
  EXPECT_NE(hintFor(mac, XAL_FIELD_ENDED, false).find("old Mac line ends"), std::string::npos);
  EXPECT_FALSE(xal::stop_cause::hasCarriageReturnLineEnds("a\rb\nc"));  // a kept carriage return in a text
  EXPECT_FALSE(xal::stop_cause::hasCarriageReturnLineEnds("ab\r"));
  EXPECT_NE(hintFor("END OF FILE\n", XAL_FIELD_ENDED, false).find("followed by a tab, not a line end"),
            std::string::npos);
  EXPECT_EQ(hintFor("Two", XAL_FIELD_ENDED, false),
            "the table must end with a line that reads END OF FILE followed by a tab");
  EXPECT_NE(xal::stop_cause::ctrlZHint().find("0x1A"), std::string::npos);
}

}  // namespace

namespace {

TEST(TabTraps, TheCaretGoesUnderTheSpaceTypedForATab) {
  EXPECT_EQ(xal::tab_traps::spaceTypedForTab("5 Drowned."), 1u);
  EXPECT_EQ(xal::tab_traps::spaceTypedForTab("GO north"), 2u);
  EXPECT_EQ(xal::tab_traps::spaceTypedForTab("  12 Twelve"), 4u);  // leading blanks are read over
  EXPECT_EQ(xal::tab_traps::spaceTypedForTab("LOOK"), std::string_view::npos);
  EXPECT_EQ(xal::tab_traps::spaceTypedForTab(""), std::string_view::npos);
}

}  // namespace
