// Test support: small .ods and .xlsx workbooks written part by part, for
// the faults a spreadsheet program would never write.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/sheet/container/zip_archive.h"

namespace xaltest {

// Assembles minimal workbooks in memory: fixed XML wrappers go around the fragments a test
// supplies, and the named parts are zipped into one byte string. Fragments are pasted in unescaped
// and unchecked, so a test can plant malformed markup, but must itself escape any text meant to be
// valid.
inline constexpr std::string_view kOdsHead =
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
    "<table:table table:name=\"deaths\">";
inline constexpr std::string_view kOdsTail =
    "</table:table></office:spreadsheet></office:body></office:document-content>";

// An .ods whose one sheet, deaths, has `rows` (table:table-row elements).
inline std::string odsOf(std::string_view rows) {
  std::vector<XalZipPart> parts = {{"content.xml", std::string(kOdsHead) + std::string(rows) + std::string(kOdsTail)}};
  std::string bytes;
  // A failed write marks the test as failed but does not stop it; whatever is in `bytes` is still
  // returned.
  EXPECT_TRUE(xal::zip_archive::write(parts, &bytes));
  return bytes;
}

inline constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// An .xlsx of the given worksheets (all named by one relationship each
// unless `targets` says otherwise) and shared strings.
inline std::string xlsxOf(const std::vector<std::string>& sheets, const std::string& shared,
                          const std::vector<std::string>& targets = {}) {
  std::string workbook = "<workbook xmlns=\"" + std::string(kMain) +
                         "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
  std::string relations = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  std::vector<XalZipPart> parts;
  // Runs to the longer of the two lists. One sheet with two targets gives two workbook entries and
  // two relationships but a single worksheet part, so the second relationship points at nothing.
  for (size_t i = 0; i < targets.size() || i < sheets.size(); ++i) {
    const std::string id = std::to_string(i + 1);
    // Relative to xl/, which is put in front for the part's name: the first default becomes
    // xl/worksheets/sheet1.xml.
    const std::string target = i < targets.size() ? targets[i] : "worksheets/sheet" + id + ".xml";
    // The r:id here must match the Id of the relationship below, as that pair is what ties a
    // sheet's name to its part.
    workbook += "<sheet name=\"" + std::string(i == 0 ? "deaths" : "sheet" + id) + "\" sheetId=\"" + id +
                "\" r:id=\"rId" + id + "\"/>";
    relations += "<Relationship Id=\"rId" + id + "\" Target=\"" + target + "\" Type=\"x/worksheet\"/>";
    if (i < sheets.size()) {
      parts.push_back(
          {"xl/" + target, "<worksheet xmlns=\"" + std::string(kMain) + "\">" + sheets[i] + "</worksheet>"});
    }
  }
  parts.push_back({"xl/workbook.xml", workbook + "</sheets></workbook>"});
  parts.push_back({"xl/_rels/workbook.xml.rels", relations + "</Relationships>"});
  // Without shared strings the part is left out altogether, not written empty.
  if (!shared.empty())
    parts.push_back({"xl/sharedStrings.xml", "<sst xmlns=\"" + std::string(kMain) + "\">" + shared + "</sst>"});
  std::string bytes;
  EXPECT_TRUE(xal::zip_archive::write(parts, &bytes));
  return bytes;
}

}  // namespace xaltest
