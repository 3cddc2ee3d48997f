// Number formats of .xlsx cells: the text a cell shows for its stored value,
// or no text where the shown form is not fixed by the file.
#include <gtest/gtest.h>

#include "tools/xaledit/sheet/formats/number_format.h"

namespace {

struct ShownCase {
  const char* code;
  double value;
  bool exact;
  const char* text;  // the shown text when exact, else the plain form given for messages
};

TEST(SheetNumberFormat, FormatsShowTheirValueAsASpreadsheetDoes) {
  const ShownCase cases[] = {
      // dates and times, as LibreOffice and Excel write their codes
      {"yyyy\\-mm\\-dd", 46390, true, "2027-01-03"},
      {"YYYY-MM-DD", 46390, true, "2027-01-03"},
      {"dd/mm/yyyy hh:mm", 46390.5, true, "03/01/2027 12:00"},
      {"mmm d, yyyy", 46390, true, "Jan 3, 2027"},
      {"[$-409]mmmm d", 46390, true, "January 3"},
      {"dddd", 46390, true, "Sunday"},
      {"d-mmm-yy", 61, true, "1-Mar-00"},
      {"h:mm", 0.4380208333, true, "10:30"},  // 10:30:45 shows its minutes, not rounded up
      {"h:mm:ss AM/PM", 0.75, true, "6:00:00 PM"},
      {"hh:mm:ss", 0.99999999, true, "00:00:00"},  // rounds into the next day
      {"mm:ss", 0.0006944444, true, "01:00"},
      // percent, fixed decimals, thousands
      {"0%", 0.5, true, "50%"},
      {"0.00%", 0.1234, true, "12.34%"},
      {"0.00", 2.675, true, "2.68"},  // half away from zero, on the decimal digits
      {"0.00", 0.125, true, "0.13"},
      {"0.0", -0.04, true, "0.0"},  // no sign on a shown zero
      {"#,##0", 1234567, true, "1,234,567"},
      {"#,##0.00", -1234.5, true, "-1,234.50"},
      {"#,##0 ;(#,##0)", -5, true, "(5)"},
      {"#,##0 ;(#,##0)", 5, true, "5 "},
      {"[Red]0.0", 3.14159, true, "3.1"},
      {"\"$\"#,##0.00", 1e6, true, "$1,000,000.00"},
      {"[$\xE2\x82\xAC-407] #,##0", 12, true, "\xE2\x82\xAC 12"},
      {"000", 7, true, "007"},
      {"#.##", 5, true, "5."},
      {"0.0#", 1.5, true, "1.5"},
      {"0;-0;\"none\"", 0, true, "none"},
      // general and text: whole numbers only
      {"General", 42, true, "42"},
      {"General", -42, true, "-42"},
      {"@", 7, true, "7"},
      {"General", 0.5, false, ""},
      // nothing fixed by the file
      {"0.00E+00", 5, false, ""},
      {"# ?/?", 0.5, false, ""},
      {"[>100]0;0.0", 5, false, ""},
      {"[h]:mm", 1.5, false, ""},
      {"m/d/yy", 1, false, ""},  // before 1900-03-01 the 1900 system counts a day that never was
      {"yyyy-mm-dd", -1, false, ""},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " of " + std::to_string(c.value));
    const XalShownNumber shown = xal::number_format::show(c.code, c.value, false);
    EXPECT_EQ(shown.exact, c.exact);
    EXPECT_EQ(shown.text, c.text);
  }
}

TEST(SheetNumberFormat, TheKindTellsDatesFromNumbers) {
  EXPECT_EQ(xal::number_format::show("yyyy-mm-dd", 46390, false).kind, XAL_SHOWN_DATE);
  EXPECT_EQ(xal::number_format::show("h:mm", 0.5, false).kind, XAL_SHOWN_DATE);
  EXPECT_EQ(xal::number_format::show("0%", 0.5, false).kind, XAL_SHOWN_NUMBER);
  EXPECT_EQ(xal::number_format::show("General", 5, false).kind, XAL_SHOWN_GENERAL);
}

TEST(SheetNumberFormat, BuiltInIdsAndTheMachinesDateForm) {
  EXPECT_EQ(xal::number_format::showById(9, "", 0.25, false).text, "25%");
  EXPECT_EQ(xal::number_format::showById(4, "", 1234.5, false).text, "1,234.50");
  EXPECT_EQ(xal::number_format::showById(0, "", 12, false).text, "12");
  EXPECT_EQ(xal::number_format::showById(164, "0.0", 2, false).text, "2.0");  // the workbook's own code
  // The short date (14) is the machine's own form: not exact, but the date is named.
  const XalShownNumber shortDate = xal::number_format::showById(14, "", 46390, false);
  EXPECT_FALSE(shortDate.exact);
  EXPECT_EQ(shortDate.kind, XAL_SHOWN_DATE);
  EXPECT_EQ(shortDate.text, "2027-01-03");
  EXPECT_EQ(xal::number_format::showById(14, "", 46390.75, false).text, "2027-01-03 18:00:00");
}

TEST(SheetNumberFormat, Workbooks1904CountFromTheirOwnYear) {
  EXPECT_EQ(xal::number_format::show("yyyy-mm-dd", 0, true).text, "1904-01-01");
  EXPECT_EQ(xal::number_format::show("yyyy-mm-dd", 44928, true).text, "2027-01-03");
}

}  // namespace
