// CSV out, as a spreadsheet program reads it back; and the choice of which
// cells every writer stores as numbers.
#include "tools/xaledit/sheet/formats/workbook_writers.h"

namespace xal::sheet {

namespace {

// Turns a sheet's cells into CSV text, quoting the fields that need it, and decides which texts
// are integers plain enough to be stored as numbers.
bool needsQuotes(const std::string& text) { return text.find_first_of(",\"\r\n") != std::string::npos; }

void appendField(std::string* out, const std::string& text) {
  if (!needsQuotes(text)) {
    *out += text;
    return;
  }
  out->push_back('"');
  for (const char c : text) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

}  // namespace

bool isPlainInteger(const std::string& text) {
  const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  // Up to 15 digits survive a trip through a double unchanged.
  if (text.size() == digits || text.size() - digits > 15) return false;
  // A text such as 007 would lose its zeros as a number.
  if (text[digits] == '0' && text.size() > digits + 1) return false;
  if (text == "-0") return false;
  for (size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

std::string writeCsv(const XalSheet& sheet) {
  std::string out;
  uint32_t row = 0, column = 0;
  bool any = false;
  for (const XalCell& cell : sheet.cells) {
    // Relies on cells sorted by row, then column: cells at columns 0 and 2 give a,,c.
    for (; row < cell.row; ++row, column = 0) out += "\r\n";
    for (; column < cell.column; ++column) out.push_back(',');
    appendField(&out, cell.text);
    any = true;
  }
  if (any) out += "\r\n";
  return out;
}

}  // namespace xal::sheet
