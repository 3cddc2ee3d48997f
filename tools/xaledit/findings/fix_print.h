// The forms a fix is printed in: words for a person, a JSON array, and the
// fix-it:"FILE":{L:C-L:C}:"TEXT" lines that editors and scripts apply.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/xaledit/common/source_lines.h"
#include "tools/xaledit/findings/diagnostic.h"

// An edit with the line and column of both its ends (the end is the first
// byte after the range; columns count bytes from 1, as the GNU form does).
struct XalPlacedEdit {
  const XalEdit* edit = nullptr;
  XalPosition start;
  XalPosition end;
};

namespace xal::fix_print {

// "insert ',' at 1:49", "delete 2:1-3:1", "replace 1:9-1:17 with 'ALAQUA'".
std::string describeEdit(const XalPlacedEdit& placed);

// ,"fixes":[{...}] for a JSON object, or nothing when there is no fix.
std::string jsonFixes(const std::vector<XalPlacedEdit>& placed);

// One fix-it:"FILE":{L:C-L:C}:"TEXT" line per edit.
void printParseable(FILE* out, const std::string& path, const std::vector<XalPlacedEdit>& placed);

}  // namespace xal::fix_print
