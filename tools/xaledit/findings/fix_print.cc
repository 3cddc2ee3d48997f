// Printing fixes: the range of an edit as LINE:COL-LINE:COL, its text
// escaped for the form it goes into.
#include "tools/xaledit/findings/fix_print.h"

#include "tools/xaledit/common/shown_text.h"
#include "tools/xaledit/findings/report_print.h"

namespace xal::fix_print {

namespace {

std::string place(const XalPosition& position) {
  return std::to_string(position.line) + ":" + std::to_string(position.column);
}

// Escaped as the fix-it form has it: backslash, quote, \n and \t, and every
// other byte that is no printable ASCII as three octal digits.
std::string parseableString(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      out += octal;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string describeEdit(const XalPlacedEdit& placed) {
  const XalEdit& edit = *placed.edit;
  if (edit.length == 0) return "insert " + xal::shown_text::quoted(edit.replacement) + " at " + place(placed.start);
  const std::string range = place(placed.start) + "-" + place(placed.end);
  if (edit.replacement.empty()) return "delete " + range;
  return "replace " + range + " with " + xal::shown_text::quoted(edit.replacement);
}

std::string jsonFixes(const std::vector<XalPlacedEdit>& placed) {
  if (placed.empty()) return {};
  std::string out = ",\"fixes\":[";
  for (size_t i = 0; i < placed.size(); ++i) {
    const XalPlacedEdit& p = placed[i];
    if (i > 0) out += ",";
    out += "{\"offset\":" + std::to_string(p.edit->offset) + ",\"length\":" + std::to_string(p.edit->length) +
           ",\"line\":" + std::to_string(p.start.line) + ",\"column\":" + std::to_string(p.start.column) +
           ",\"endLine\":" + std::to_string(p.end.line) + ",\"endColumn\":" + std::to_string(p.end.column) +
           ",\"text\":" + xal::report_print::jsonString(p.edit->replacement) + "}";
  }
  return out + "]";
}

void printParseable(FILE* out, const std::string& path, const std::vector<XalPlacedEdit>& placed) {
  for (const XalPlacedEdit& p : placed) {
    std::fprintf(out, "fix-it:\"%s\":{%s-%s}:\"%s\"\n", parseableString(path).c_str(), place(p.start).c_str(),
                 place(p.end).c_str(), parseableString(p.edit->replacement).c_str());
  }
}

}  // namespace xal::fix_print
