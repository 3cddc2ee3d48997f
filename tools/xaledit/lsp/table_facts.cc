// The adapter between the server and the checker. Until the checker hands
// over structured results, open documents are checked through files of
// their bytes in a private folder, its JSON lines are read back, and a
// small index of entries and fields stands in for the parse's own events.
#include "lsp/table_facts.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <nlohmann/json.hpp>

#include "check/check.h"
#include "identifier.h"
#include "keyword_table.h"

namespace xal::facts {

namespace {

namespace fs = std::filesystem;

// ---- The checker, through files ------------------------------------------

const fs::path& scratchFolder() {
  static const fs::path folder = [] {
    std::random_device random;
    fs::path path = fs::temp_directory_path() / ("xaledit-lsp-" + std::to_string(random()));
    std::error_code ignored;
    fs::create_directories(path, ignored);
    return path;
  }();
  return folder;
}

void replaceAll(std::string* text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

std::vector<size_t> lineStarts(std::string_view text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

uint64_t offsetOfLineColumn(const std::vector<size_t>& starts, uint64_t line, uint64_t column) {
  if (line == 0 || starts.empty()) return 0;
  const size_t index = line > starts.size() ? starts.size() - 1 : static_cast<size_t>(line - 1);
  return starts[index] + (column > 0 ? column - 1 : 0);
}

XalLevel levelNamed(const std::string& word) {
  if (word == "error") return XAL_LEVEL_ERROR;
  if (word == "note") return XAL_LEVEL_NOTE;
  return XAL_LEVEL_WARNING;
}

XalWarning nameOf(const std::string& name) {
  const XalWarning warning = xal::check::warningNamed(name);
  if (warning != XAL_W_COUNT) return warning;
  for (unsigned e = XAL_E_COMPILE; e <= XAL_E_UNREADABLE; ++e) {
    if (xal::check::info(static_cast<XalWarning>(e)).name == name) return static_cast<XalWarning>(e);
  }
  return XAL_E_COMPILE;
}

// A note line that belongs to the diagnostic before it.
bool isRelatedNote(const nlohmann::json& line, const XalDiagnostics& so_far) {
  if (so_far.empty() || line.value("level", "") != "note" || !line.value("hint", "").empty()) return false;
  const std::string message = line.value("message", "");
  return (message == "first defined here" || message == "the field being read starts here") &&
         xal::check::info(so_far.back().name).name == line.value("name", "");
}

std::string readAll(FILE* file) {
  std::string bytes;
  std::rewind(file);
  char block[65536];
  for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
  return bytes;
}

std::string bytesOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void readDiagnostics(const std::string& output, const std::vector<std::string>& checkedPaths,
                     const std::vector<XalFactsTable>& tables, const std::vector<std::string>& texts,
                     std::vector<XalTableFacts>* results) {
  std::vector<std::vector<size_t>> starts(tables.size());
  for (size_t i = 0; i < tables.size(); ++i) starts[i] = lineStarts(texts[i]);
  size_t from = 0;
  while (from < output.size()) {
    size_t end = output.find('\n', from);
    if (end == std::string::npos) end = output.size();
    const nlohmann::json line = nlohmann::json::parse(output.begin() + static_cast<long>(from),
                                                      output.begin() + static_cast<long>(end), nullptr, false);
    from = end + 1;
    if (!line.is_object()) continue;
    const std::string file = line.value("file", "");
    size_t table = 0;
    while (table < checkedPaths.size() && checkedPaths[table] != file) ++table;
    if (table == checkedPaths.size()) continue;
    XalDiagnostics& found = (*results)[table].diagnostics;
    const uint64_t offset =
        offsetOfLineColumn(starts[table], line.value("line", uint64_t{0}), line.value("column", uint64_t{0}));
    if (isRelatedNote(line, found)) {
      found.back().relatedOffset = offset;
      found.back().relatedMessage = line.value("message", "");
      continue;
    }
    XalDiagnostic d;
    d.level = levelNamed(line.value("level", ""));
    d.name = nameOf(line.value("name", ""));
    d.offset = offset;
    d.message = line.value("message", "");
    d.hint = line.value("hint", "");
    for (size_t other = 0; other < tables.size(); ++other) {
      replaceAll(&d.message, checkedPaths[other], tables[other].path);
      replaceAll(&d.hint, checkedPaths[other], tables[other].path);
    }
    found.push_back(std::move(d));
  }
}

// ---- Stand-in mends, until the checker hands over its own edits ----------

size_t fieldEnd(std::string_view text, size_t at) {
  while (at < text.size() && text[at] != '\t' && text[at] != ',' && text[at] != '\n' && text[at] != '\r') ++at;
  return at;
}

XalFactFix replacing(std::string title, size_t start, size_t end, std::string replacement) {
  XalFactFix fix;
  fix.title = std::move(title);
  fix.edits.push_back(XalFactEdit{start, end, std::move(replacement)});
  return fix;
}

// The closing line spelt in another case or with blanks around it, at `at`.
bool misspeltSentinel(std::string_view field) {
  std::string upper;
  for (char c : field) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  const size_t first = upper.find_first_not_of(" \xA0");
  const size_t last = upper.find_last_not_of(" \xA0");
  return first != std::string::npos && upper.substr(first, last - first + 1) == "END OF FILE";
}

std::vector<XalFactFix> mendsOf(std::string_view text, const XalDiagnostic& d) {
  std::vector<XalFactFix> fixes;
  const auto at = static_cast<size_t>(d.offset < text.size() ? d.offset : text.size());
  constexpr std::string_view kMeant = "did you mean '";
  if (d.name == XAL_W_UNKNOWN_KEYWORD && d.hint.rfind(kMeant, 0) == 0 && d.hint.size() > kMeant.size() + 2) {
    const std::string word = d.hint.substr(kMeant.size(), d.hint.find('\'', kMeant.size()) - kMeant.size());
    fixes.push_back(replacing("Change to " + word, at, fieldEnd(text, at), word));
  } else if (text.substr(0, 3) == "\xEF\xBB\xBF" && at == 0 &&
             (d.name == XAL_W_BYTE_ORDER_MARK || d.hint.find("byte order mark") != std::string::npos)) {
    fixes.push_back(replacing("Remove the byte order mark", 0, 3, ""));
  } else if ((d.name == XAL_W_SENTINEL_SPELLING || d.name == XAL_E_COMPILE) && misspeltSentinel(text.substr(at, fieldEnd(text, at) - at))) {
    const size_t end = fieldEnd(text, at);
    const bool tabFollows = end < text.size() && text[end] == '\t';
    fixes.push_back(replacing("Write the closing line as END OF FILE and a tab", at, end, tabFollows ? "END OF FILE" : "END OF FILE\t"));
  } else if (d.name == XAL_E_COMPILE && !d.relatedMessage.empty() && d.relatedOffset + 11 <= text.size() &&
             text.substr(static_cast<size_t>(d.relatedOffset), 11) == "END OF FILE") {
    const auto after = static_cast<size_t>(d.relatedOffset) + 11;
    fixes.push_back(replacing("Add the tab after END OF FILE", after, fieldEnd(text, after), "\t"));
  } else if (d.name == XAL_E_COMPILE && at <= text.size() && at >= 11 && text.substr(at - 11, 11) == "END OF FILE") {
    fixes.push_back(replacing("Add the tab after END OF FILE", at, at, "\t"));
  }
  return fixes;
}

// ---- The stand-in index of entries and fields ----------------------------

struct XalScan {
  std::string_view text;
  size_t at = 0;
  size_t end = 0;  // a 0x1A byte ends the input
  XalTableFacts* facts = nullptr;
};

uint32_t identifierValue(std::string_view field) {
  const std::string copy(field);
  const uint32_t number = xal::id::numberValue(copy.c_str());
  if (number != 0) return number;
  std::string upper = copy;
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return xal::keyword::find(upper.data(), upper.size());
}

// The field up to `delimiter` (a CR before a line feed left out); false at the end of input.
bool take(XalScan* scan, char delimiter, size_t* start, size_t* stop) {
  *start = scan->at;
  for (size_t i = scan->at; i < scan->end; ++i) {
    if (scan->text[i] != delimiter) continue;
    *stop = i;
    if (delimiter == '\n' && i > *start && scan->text[i - 1] == '\r') --*stop;
    scan->at = i + 1;
    return true;
  }
  return false;
}

void addField(XalScan* scan, size_t start, size_t stop, XalFieldRole role, std::string_view column, uint32_t value) {
  XalFieldFact field;
  field.start = start;
  field.end = stop;
  field.role = role;
  field.column = column;
  field.value = value;
  field.entry = scan->facts->entries.size();
  scan->facts->fields.push_back(field);
}

bool takeField(XalScan* scan, char delimiter, XalFieldRole role, std::string_view column, uint32_t* value = nullptr) {
  size_t start = 0;
  size_t stop = 0;
  if (!take(scan, delimiter, &start, &stop)) return false;
  const uint32_t v = role == XAL_ROLE_TEXT || role == XAL_ROLE_NAME ? 0 : identifierValue(scan->text.substr(start, stop - start));
  addField(scan, start, stop, role, column, v);
  if (value != nullptr) *value = v;
  return true;
}

// Items each ended by a comma; after a comma, `end` closes the list.
bool takeList(XalScan* scan, char end, std::string_view column) {
  for (;;) {
    if (!takeField(scan, ',', XAL_ROLE_LIST_ITEM, column)) return false;
    if (scan->at < scan->end && scan->text[scan->at] == end) {
      ++scan->at;
      return true;
    }
    if (end == '\n' && scan->at + 1 < scan->end && scan->text[scan->at] == '\r' && scan->text[scan->at + 1] == '\n') {
      scan->at += 2;
      return true;
    }
  }
}

// The numbered identifier: a keyword takes the sequence number after it.
bool takeNumberedIdentifier(XalScan* scan, uint32_t* identifier) {
  XalFieldFact& first = scan->facts->fields.back();
  const std::string copy(scan->text.substr(first.start, first.end - first.start));
  if (xal::id::numberValue(copy.c_str()) != 0) return true;
  uint32_t sequence = 0;
  size_t start = 0;
  size_t stop = 0;
  if (!take(scan, '\t', &start, &stop)) return false;
  const std::string digits(scan->text.substr(start, stop - start));
  sequence = xal::id::numberValue(digits.c_str());
  *identifier += sequence;
  scan->facts->fields[scan->facts->fields.size() - 1].value = *identifier;
  addField(scan, start, stop, XAL_ROLE_SEQUENCE, "sequence number", sequence);
  return true;
}

bool takeRest(XalScan* scan, XalTableKind kind, uint32_t* identifier) {
  switch (kind) {
    case XAL_TABLE_CHARACTER:
      return takeField(scan, '\t', XAL_ROLE_NAME, "name") && takeField(scan, '\t', XAL_ROLE_TEXT, "description") &&
             takeList(scan, '\n', "locations");
    case XAL_TABLE_TALK:
      return takeNumberedIdentifier(scan, identifier) &&
             takeField(scan, '\t', XAL_ROLE_REFERENCE, "first reference") &&
             takeField(scan, '\t', XAL_ROLE_REFERENCE, "second reference") &&
             takeField(scan, '\n', XAL_ROLE_TEXT, "details");
    case XAL_TABLE_CLUE:
      return takeNumberedIdentifier(scan, identifier) && takeList(scan, '\t', "attached to") &&
             takeField(scan, '\n', XAL_ROLE_TEXT, "details");
    case XAL_TABLE_COMMAND:
      return takeField(scan, '\n', XAL_ROLE_TEXT, "data");
    case XAL_TABLE_DEATH:
      return takeField(scan, '\n', XAL_ROLE_TEXT, "description");
    default:
      return false;
  }
}

void indexTable(std::string_view text, XalTableKind kind, XalTableFacts* facts) {
  XalScan scan;
  scan.text = text;
  scan.end = text.find('\x1A');
  if (scan.end == std::string_view::npos) scan.end = text.size();
  scan.facts = facts;
  while (scan.at < scan.end) {
    XalEntryFact entry;
    entry.start = scan.at;
    entry.firstField = facts->fields.size();
    size_t start = 0;
    size_t stop = 0;
    if (!take(&scan, '\t', &start, &stop)) break;
    if (text.substr(start, stop - start) == "END OF FILE") {
      addField(&scan, start, stop, XAL_ROLE_END_MARKER, "end of the table", 0);
      break;
    }
    uint32_t identifier = kind == XAL_TABLE_DEATH ? 0 : identifierValue(text.substr(start, stop - start));
    if (kind == XAL_TABLE_DEATH) {
      const std::string digits(text.substr(start, stop - start));
      identifier = KIND_DEATH + xal::id::numberValue(digits.c_str());
    }
    addField(&scan, start, stop, XAL_ROLE_IDENTIFIER, "identifier", identifier);
    const bool complete = takeRest(&scan, kind, &identifier);
    entry.identifier = identifier;
    entry.end = scan.at;
    entry.fieldCount = facts->fields.size() - entry.firstField;
    facts->entries.push_back(entry);
    if (!complete) break;
  }
}

}  // namespace

std::vector<XalTableFacts> checkTogether(const std::vector<XalFactsTable>& tables,
                                         const std::vector<std::string>& disabled) {
  std::vector<XalTableFacts> results(tables.size());
  std::vector<std::string> checkedPaths(tables.size());
  std::vector<std::string> texts(tables.size());
  std::vector<XalCheckTable> checked;
  for (size_t i = 0; i < tables.size(); ++i) {
    results[i].kind = tables[i].kind;
    checkedPaths[i] = tables[i].path;
    if (tables[i].text != nullptr) {
      const fs::path scratch = scratchFolder() / (std::to_string(i) + "-" + fs::path(tables[i].path).filename().string());
      std::ofstream(scratch, std::ios::binary | std::ios::trunc).write(tables[i].text->data(),
                                                                     static_cast<std::streamsize>(tables[i].text->size()));
      checkedPaths[i] = scratch.string();
      texts[i] = *tables[i].text;
    } else {
      texts[i] = bytesOfFile(tables[i].path);
    }
    checked.push_back(XalCheckTable{checkedPaths[i], tables[i].kind});
  }
  XalCheckOptions options;
  options.json = true;
  options.disabled = disabled;
  FILE* output = std::tmpfile();
  if (output != nullptr) {
    xal::check::checkTables(checked, options, output);
    readDiagnostics(readAll(output), checkedPaths, tables, texts, &results);
    std::fclose(output);
  }
  for (size_t i = 0; i < tables.size(); ++i) {
    if (tables[i].text != nullptr) {
      std::error_code ignored;
      fs::remove(checkedPaths[i], ignored);
    }
    for (const XalDiagnostic& d : results[i].diagnostics) results[i].fixes.push_back(mendsOf(texts[i], d));
    if (tables[i].kind != XAL_TABLE_UNKNOWN) indexTable(texts[i], tables[i].kind, &results[i]);
    if (tables[i].text == nullptr) results[i].text = std::move(texts[i]);
  }
  return results;
}

uint32_t keywordClassOf(XalTableKind kind, XalFieldRole role) {
  if (role == XAL_ROLE_REFERENCE) return KIND_CHARACTER;
  if (role == XAL_ROLE_LIST_ITEM) return kind == XAL_TABLE_CLUE ? KIND_CHARACTER : 0;
  if (role != XAL_ROLE_IDENTIFIER) return 0;
  switch (kind) {
    case XAL_TABLE_CHARACTER: return KIND_CHARACTER;
    case XAL_TABLE_TALK: return KIND_TALK;
    case XAL_TABLE_CLUE: return KIND_CLUE;
    case XAL_TABLE_COMMAND: return KIND_COMMAND;
    default: return 0;
  }
}

XalFieldRole roleAt(const XalTableFacts& facts, std::string_view text, size_t offset) {
  if (const XalFieldFact* field = fieldAt(facts, offset)) return field->role;
  offset = offset < text.size() ? offset : text.size();
  size_t lineStart = offset;
  while (lineStart > 0 && text[lineStart - 1] != '\n') --lineStart;
  std::vector<std::string_view> before;  // the fields of the line before the offset
  size_t from = lineStart;
  for (size_t i = lineStart; i < offset; ++i) {
    if (text[i] != '\t') continue;
    before.push_back(text.substr(from, i - from));
    from = i + 1;
  }
  const size_t tabs = before.size();
  if (tabs == 0) {
    // In the character table a line that does not follow a finished list goes on with a description.
    const std::string_view previous = text.substr(0, lineStart >= 1 ? lineStart - 1 : 0);
    const bool continues = facts.kind == XAL_TABLE_CHARACTER && lineStart > 0 &&
                           !(previous.ends_with(",") || previous.ends_with(",\r"));
    return continues ? XAL_ROLE_TEXT : XAL_ROLE_IDENTIFIER;
  }
  const std::string first(before[0]);
  const bool numbered = (facts.kind == XAL_TABLE_TALK || facts.kind == XAL_TABLE_CLUE) && xal::id::numberValue(first.c_str()) == 0;
  const size_t column = numbered ? tabs - 1 : tabs;  // after the sequence number
  if (numbered && tabs == 1) return XAL_ROLE_SEQUENCE;
  switch (facts.kind) {
    case XAL_TABLE_CHARACTER: return tabs == 1 ? XAL_ROLE_NAME : tabs == 2 ? XAL_ROLE_TEXT : XAL_ROLE_LIST_ITEM;
    case XAL_TABLE_TALK: return column <= 2 ? XAL_ROLE_REFERENCE : XAL_ROLE_TEXT;
    case XAL_TABLE_CLUE: return column == 1 ? XAL_ROLE_LIST_ITEM : XAL_ROLE_TEXT;
    default: return XAL_ROLE_TEXT;
  }
}

const XalFieldFact* fieldAt(const XalTableFacts& facts, size_t offset) {
  // Fields are in source order: the last that starts at or before the offset.
  size_t low = 0;
  size_t high = facts.fields.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (facts.fields[middle].start <= offset) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == 0) return nullptr;
  const XalFieldFact& field = facts.fields[low - 1];
  return offset <= field.end ? &field : nullptr;
}

}  // namespace xal::facts
