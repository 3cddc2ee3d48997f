// The two forms of a diagnostic: GNU lines with the source and a caret, or
// JSON objects.
#include "tools/xaledit/findings/report_print.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "tools/xaledit/common/json_string.h"
#include "tools/xaledit/common/source_lines.h"
#include "tools/xaledit/common/text_shape.h"
#include "tools/xaledit/common/utf8.h"
#include "tools/xaledit/findings/fix_print.h"

namespace xal::report_print {

namespace {

constexpr size_t kShownWidth = 100;  // source lines are cut to this many columns around the caret
constexpr size_t kContext = 40;      // columns kept before the caret when a line is cut

constexpr const char* kBold = "\033[1m";
constexpr const char* kReset = "\033[0m";
constexpr const char* kCaretColor = "\033[1;32m";

const char* levelColor(XalLevel level) {
  switch (level) {
    case XAL_LEVEL_ERROR:
      return "\033[1;31m";
    case XAL_LEVEL_WARNING:
      return "\033[1;35m";
    case XAL_LEVEL_NOTE:
      break;
  }
  return "\033[1;36m";
}

const char* levelWord(XalLevel level) {
  switch (level) {
    case XAL_LEVEL_ERROR:
      return "error";
    case XAL_LEVEL_WARNING:
      return "warning";
    case XAL_LEVEL_NOTE:
      break;
  }
  return "note";
}

// One column of a shown source line: a tab as an arrow, so that the caret
// lines up and the tabs can be seen; a byte that is no text as '?'. A column
// takes the cells a terminal gives it: two for a wide character or an emoji.
struct ShownColumn {
  size_t length;          // bytes of the line it stands for
  std::string_view text;  // into the line, or the arrow or '?'
  unsigned cells = 1;
};

ShownColumn columnAt(std::string_view line, size_t at) {
  const auto c = static_cast<unsigned char>(line[at]);
  if (c == '\t') return {1, "\xE2\x86\x92"};
  if (c < 0x20 || c == 0x7F) return {1, "?"};
  if (c < 0x80) return {1, line.substr(at, 1)};
  const size_t length = xal::utf8::sequenceLength(line.substr(at, 4));
  if (length == 0) return {1, "?"};
  return {length, line.substr(at, length), xal::utf8::displayWidth(line.substr(at, length))};
}

// How many columns a line shows, and the column of the caret: counted
// first, so that only the columns printed are put together.
struct ShownLine {
  size_t columns = 0;
  size_t caret = 0;
};

ShownLine showLine(std::string_view line, uint64_t caretByte) {
  ShownLine shown;
  for (size_t i = 0; i < line.size(); ++shown.columns) {
    if (i <= caretByte) shown.caret = shown.columns;
    i += static_cast<unsigned char>(line[i]) < 0x80 ? 1 : columnAt(line, i).length;  // ASCII: one byte a column
  }
  if (caretByte >= line.size()) shown.caret = shown.columns;
  return shown;
}

// The columns [first, last) of the line, and the cells they take on a terminal.
std::string shownColumns(std::string_view line, size_t first, size_t last, size_t* cells = nullptr) {
  std::string text;
  text.reserve(line.size() + 2 * (last - first));  // an arrow takes three bytes for a tab's one
  size_t column = 0;
  size_t taken = 0;
  for (size_t i = 0; i < line.size() && column < last; ++column) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7F) {  // the common case, shown as it is
      if (column >= first) {
        text += static_cast<char>(c);
        ++taken;
      }
      ++i;
      continue;
    }
    const ShownColumn shown = columnAt(line, i);
    if (column >= first) {
      text += shown.text;
      taken += shown.cells;
    }
    i += shown.length;
  }
  if (cells != nullptr) *cells = taken;
  return text;
}

void printSource(FILE* out, const XalPosition& position, bool color) {
  const ShownLine shown = showLine(position.text, position.column - 1);
  size_t first = 0;
  size_t last = shown.columns;
  if (last > kShownWidth) {
    first = shown.caret > kContext ? shown.caret - kContext : 0;
    last = std::min(last, first + kShownWidth);
  }
  std::string text = first > 0 ? "..." : "";
  text += shownColumns(position.text, first, last);
  if (last < shown.columns) text += "...";
  std::fprintf(out, " %s\n", text.c_str());
  size_t cellsBeforeCaret = 0;
  shownColumns(position.text, first, shown.caret, &cellsBeforeCaret);
  const std::string pad((first > 0 ? 3 : 0) + cellsBeforeCaret, ' ');
  std::fprintf(out, " %s%s^%s\n", pad.c_str(), color ? kCaretColor : "", color ? kReset : "");
}

void printGnuLine(FILE* out, const std::string& path, const XalPosition& position, XalLevel level,
                  std::string_view message, std::string_view name, bool color) {
  const std::string where =
      position.line == 0 ? path : path + ":" + std::to_string(position.line) + ":" + std::to_string(position.column);
  std::string tail;
  if (!name.empty()) tail = " [-W" + std::string(name) + "]";
  if (color) {
    std::fprintf(out, "%s%s:%s %s%s:%s %s%s\n", kBold, where.c_str(), kReset, levelColor(level), levelWord(level),
                 kReset, std::string(message).c_str(), tail.c_str());
  } else {
    std::fprintf(out, "%s: %s: %s%s\n", where.c_str(), levelWord(level), std::string(message).c_str(), tail.c_str());
  }
  if (position.line != 0) printSource(out, position, color);
}

void printJsonLine(FILE* out, const std::string& path, const XalPosition& position, XalLevel level,
                   std::string_view name, std::string_view message, std::string_view hint,
                   const std::string& fixes = {}) {
  std::fprintf(
      out, "{\"file\":%s,\"line\":%llu,\"column\":%llu,\"level\":\"%s\",\"name\":%s,\"message\":%s,\"hint\":%s%s}\n",
      jsonString(path).c_str(), static_cast<unsigned long long>(position.line),
      static_cast<unsigned long long>(position.column), levelWord(level), jsonString(name).c_str(),
      jsonString(message).c_str(), jsonString(hint).c_str(), fixes.c_str());
}

// Where a fix's edit is shown under the caret line: aligned with its column
// when it changes bytes of that line alone, else with its range in words.
void printFixUnderCaret(FILE* out, const XalPosition& caret, const XalPlacedEdit& placed, bool color) {
  const bool sameLine = placed.start.line == caret.line && placed.end.line == caret.line &&
                        placed.edit->replacement.find('\n') == std::string::npos;
  const ShownLine whole = showLine(caret.text, caret.text.size());
  if (!sameLine || whole.columns > kShownWidth) {
    std::fprintf(out, " %sfix:%s %s\n", color ? kBold : "", color ? kReset : "",
                 xal::fix_print::describeEdit(placed).c_str());
    return;
  }
  const size_t from = showLine(caret.text, placed.start.column - 1).caret;
  const size_t to = showLine(caret.text, placed.end.column - 1).caret;
  const std::string shown = placed.edit->replacement.empty()
                                ? std::string(to > from ? to - from : 1, '-')
                                : shownColumns(placed.edit->replacement, 0, placed.edit->replacement.size());
  std::fprintf(out, " %s%s%s%s\n", std::string(from, ' ').c_str(), color ? kCaretColor : "", shown.c_str(),
               color ? kReset : "");
}

// One line of a diagnostic at a named spot.
void printAtSpot(FILE* out, const XalSpotName& spot, XalLevel level, std::string_view name, const std::string& message,
                 const std::string& hint, bool json) {
  if (json) {
    std::fprintf(out, "{\"file\":%s,\"cell\":%s,\"level\":\"%s\",\"name\":%s,\"message\":%s,\"hint\":%s}\n",
                 jsonString(spot.file).c_str(), jsonString(spot.place).c_str(), levelWord(level),
                 jsonString(name).c_str(), jsonString(message).c_str(), jsonString(hint).c_str());
    return;
  }
  const std::string where = spot.place.empty() ? spot.file : spot.file + ":" + spot.place;
  const std::string tail = level == XAL_LEVEL_ERROR || name.empty() ? "" : " [-W" + std::string(name) + "]";
  std::fprintf(out, "%s: %s: %s%s\n", where.c_str(), levelWord(level), message.c_str(), tail.c_str());
  if (!hint.empty()) std::fprintf(out, " hint: %s\n", hint.c_str());
}

}  // namespace

std::string jsonString(std::string_view bytes) { return xal::json_string::of(bytes, kJsonDiagnostics); }

void printDiagnostics(FILE* out, const std::string& path, const XalSourceBytes& source,
                      const XalDiagnostics& diagnostics, const XalPrintOptions& options) {
  if (diagnostics.empty()) return;
  const bool json = options.json;
  const bool color = options.color;
  // Fixes are printed with --fixits (in JSON: a fixes array in each object) and on a terminal.
  const bool placesFixes = options.fixits || options.showFixes;
  // Every spot printed, the related notes' and the fixes' ends included, in one pass over the file.
  std::vector<uint64_t> spots;
  for (const XalDiagnostic& d : diagnostics) {
    spots.push_back(xal::source_lines::advanced(source, d.offset, d.advance));
    if (placesFixes) {
      for (const XalEdit& edit : d.fixes) {
        spots.push_back(edit.offset);
        spots.push_back(edit.offset + edit.length);
      }
    }
    if (!d.relatedMessage.empty())
      spots.push_back(xal::source_lines::advanced(source, d.relatedOffset, d.relatedAdvance));
  }
  std::vector<uint64_t> sorted = spots;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  const std::vector<XalPosition> positions = xal::source_lines::positionsOf(source, sorted);
  const auto positionOf = [&](uint64_t spot) -> const XalPosition& {
    return positions[static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), spot) - sorted.begin())];
  };
  size_t next = 0;
  for (const XalDiagnostic& d : diagnostics) {
    const XalPosition& position = positionOf(spots[next++]);
    std::vector<XalPlacedEdit> placed;
    if (placesFixes) {
      for (const XalEdit& edit : d.fixes) {
        const XalPosition& start = positionOf(spots[next++]);
        placed.push_back(XalPlacedEdit{&edit, start, positionOf(spots[next++])});
      }
    }
    const std::string_view name = xal::diagnostic::info(d.name).name;
    if (json) {
      printJsonLine(out, path, position, d.level, name, d.message, d.hint, xal::fix_print::jsonFixes(placed));
    } else {
      printGnuLine(out, path, position, d.level, d.message, d.level == XAL_LEVEL_ERROR ? std::string_view() : name,
                   color);
      if (options.showFixes && position.line != 0) {
        for (const XalPlacedEdit& edit : placed) printFixUnderCaret(out, position, edit, color);
      }
      if (!d.hint.empty())
        std::fprintf(out, " %shint:%s %s\n", color ? kBold : "", color ? kReset : "", d.hint.c_str());
      if (options.fixits) xal::fix_print::printParseable(out, path, placed);
    }
    if (d.relatedMessage.empty()) continue;
    const XalPosition& related = positionOf(spots[next++]);
    if (json) {
      printJsonLine(out, path, related, XAL_LEVEL_NOTE, name, d.relatedMessage, "");
    } else {
      printGnuLine(out, path, related, XAL_LEVEL_NOTE, d.relatedMessage, {}, color);
    }
  }
}

void printAtSpots(FILE* out, const XalSpotNamer& spots, const XalDiagnostics& diagnostics, bool json) {
  for (const XalDiagnostic& d : diagnostics) {
    const std::string_view name = xal::diagnostic::info(d.name).name;
    printAtSpot(out, spots(d.offset + d.advance), d.level, d.level == XAL_LEVEL_ERROR && !json ? "" : name, d.message,
                d.hint, json);
    if (!d.relatedMessage.empty())
      printAtSpot(out, spots(d.relatedOffset), XAL_LEVEL_NOTE, {}, d.relatedMessage, "", json);
  }
}

void printUnshown(FILE* out, const std::string& path, unsigned count, bool json) {
  const std::string message = std::to_string(count) + " more warnings and notes are not shown";
  if (json) {
    printJsonLine(out, path, XalPosition{}, XAL_LEVEL_NOTE, "not-shown", message, "");
  } else {
    std::fprintf(out, "%s: note: %s\n", path.c_str(), message.c_str());
  }
}

}  // namespace xal::report_print
