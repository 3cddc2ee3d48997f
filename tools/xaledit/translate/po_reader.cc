// The PO reader: a line at a time, each line a comment, a keyword with its
// string, or one more piece of the string before it. A message is complete
// once its msgstr is read; the next keyword or comment starts the next one.
#include "tools/xaledit/translate/po_reader.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tools/xaledit/common/text_codec.h"
#include "tools/xaledit/common/utf8.h"
#include "tools/xaledit/platform/file_view.h"
#include "tools/xaledit/sheet/formats/text_encoding.h"
#include "tools/xaledit/translate/work_shares.h"

namespace xal::po_reader {

namespace {

// Which string the pieces of the following lines belong to.
enum Target : unsigned char { NONE, CONTEXT, ID, TRANSLATION, PREVIOUS_CONTEXT, PREVIOUS_ID };

struct Reader {
  std::string_view text;
  XalPoCatalog* catalog = nullptr;
  XalPoError* error = nullptr;
  uint64_t line = 0;
  size_t lineStart = 0;  // offset of the current line in `text`
  XalPoMessage message;  // the message being read
  bool started = false;  // it has a keyword or a comment
  bool hasId = false;
  bool hasTranslation = false;
  Target target = NONE;
  bool keepsComments = true;  // false: of the comments only the flags are kept
};

bool fail(Reader* reader, uint64_t column, const std::string& why) {
  reader->error->spot = XalPoSpot{reader->line, column};
  reader->error->message = why;
  return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

size_t skipBlanks(std::string_view line, size_t at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  return at;
}

int octalDigit(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte a simple escape stands for, or -1.
int simpleEscape(char c) {
  switch (c) {
    case 'n':
      return '\n';
    case 't':
      return '\t';
    case 'r':
      return '\r';
    case '"':
      return '"';
    case '\\':
      return '\\';
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'v':
      return '\v';
    default:
      return -1;
  }
}

// Decodes the escape at line[*at] (the byte after the backslash); false for one that is none.
bool decodeEscape(std::string_view line, size_t* at, std::string* out) {
  const char c = line[*at];
  if (const int simple = simpleEscape(c); simple >= 0) {
    out->push_back(static_cast<char>(simple));
    ++*at;
    return true;
  }
  if (octalDigit(c) >= 0) {
    unsigned value = 0;
    for (int digits = 0; digits < 3 && *at < line.size() && octalDigit(line[*at]) >= 0; ++digits) {
      value = value * 8 + static_cast<unsigned>(octalDigit(line[(*at)++]));
    }
    if (value > 0xFF) return false;
    out->push_back(static_cast<char>(value));
    return true;
  }
  if (c == 'x' && *at + 1 < line.size() && hexDigit(line[*at + 1]) >= 0) {
    ++*at;
    unsigned value = 0;
    for (int digits = 0; digits < 2 && *at < line.size() && hexDigit(line[*at]) >= 0; ++digits) {
      value = value * 16 + static_cast<unsigned>(hexDigit(line[(*at)++]));
    }
    out->push_back(static_cast<char>(value));
    return true;
  }
  return false;
}

std::string shownByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7F) return std::string(1, c);
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  return hex;
}

// The strings of one line from `at`, each in its quotes, appended to `out`;
// the pieces' spots go to `pieces` when it is given.
bool readStrings(Reader* reader, std::string_view line, size_t at, std::string* out, std::vector<XalPoPiece>* pieces) {
  at = skipBlanks(line, at);
  if (at >= line.size() || line[at] != '"') return fail(reader, at + 1, "a string in double quotes was expected");
  while (at < line.size()) {
    if (line[at] != '"') return fail(reader, at + 1, "text after the string's closing quote");
    const uint64_t quote = at;
    if (pieces != nullptr) {
      pieces->push_back(XalPoPiece{XalPoSpot{reader->line, quote + 1}, out->size(), reader->lineStart + quote + 1});
    }
    ++at;
    for (;;) {
      if (at >= line.size()) return fail(reader, quote + 1, "unterminated string: no closing quote on its line");
      const char c = line[at];
      if (c == '"') break;
      if (c != '\\') {
        // A run of plain bytes up to the next quote or backslash, at once.
        size_t end = at + 1;
        while (end < line.size() && line[end] != '"' && line[end] != '\\') ++end;
        out->append(line.data() + at, end - at);
        at = end;
        continue;
      }
      if (c == '\\') {
        const size_t escape = at;
        ++at;
        if (at >= line.size()) return fail(reader, quote + 1, "unterminated string: no closing quote on its line");
        if (!decodeEscape(line, &at, out)) {
          return fail(reader, escape + 1, "bad escape \\" + shownByte(line[escape + 1]) + " in a string");
        }
      } else {
        out->push_back(c);
        ++at;
      }
    }
    if (out->size() > kMaxStringBytes) {
      return fail(reader, quote + 1, "a string longer than " + std::to_string(kMaxStringBytes) + " bytes");
    }
    at = skipBlanks(line, at + 1);
  }
  return true;
}

std::string* stringOf(Reader* reader, Target target) {
  switch (target) {
    case CONTEXT:
      return &reader->message.context;
    case ID:
      return &reader->message.id;
    case TRANSLATION:
      return &reader->message.translation;
    case PREVIOUS_CONTEXT:
      return &reader->message.previousContext;
    case PREVIOUS_ID:
      return &reader->message.previousId;
    case NONE:
      break;
  }
  return nullptr;
}

// The message read so far joins the catalog.
bool finish(Reader* reader) {
  XalPoMessage& message = reader->message;
  XalPoCatalog* catalog = reader->catalog;
  if (!message.hasContext && message.id.empty() && !message.obsolete) {
    if (catalog->hasHeader) {
      reader->line = message.at.line;
      return fail(reader, message.at.column, "a second header: only the first message may have an empty msgid");
    }
    catalog->hasHeader = true;
    catalog->header = std::move(message);
  } else {
    // Kept even past the limit, so that a key it repeats is told before the limit is.
    catalog->messages.push_back(std::move(message));
    if (catalog->messages.size() > kMaxMessages) {
      return fail(reader, 1, "more than " + std::to_string(kMaxMessages) + " messages");
    }
  }
  reader->message = XalPoMessage{};
  reader->started = reader->hasId = reader->hasTranslation = false;
  reader->target = NONE;
  return true;
}

// A comment or a keyword begins: a message whose msgstr is read is complete.
bool beforeNewPart(Reader* reader, size_t column) {
  if (reader->hasTranslation) return finish(reader);
  if (reader->hasId) return fail(reader, column, "msgid without msgstr: the message has no msgstr before this line");
  return true;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> splitWords(std::string_view text, char separator) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == separator || isBlank(text[at]))) ++at;
    size_t end = at;
    while (end < text.size() && text[end] != separator && !(separator == ' ' && isBlank(text[end]))) ++end;
    size_t last = end;
    while (last > at && isBlank(text[last - 1])) --last;
    if (last > at) words.emplace_back(text.substr(at, last - at));
    at = end;
  }
  return words;
}

std::string commentText(std::string_view rest) {
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return std::string(rest);
}

// A "#" line other than "#~" and "#|": it belongs to the next message.
bool readComment(Reader* reader, std::string_view line, size_t at) {
  if (!beforeNewPart(reader, at + 1)) return false;
  XalPoMessage& message = reader->message;
  if (!reader->started) message.at = XalPoSpot{reader->line, at + 1};
  reader->started = true;
  reader->target = NONE;
  const std::string_view rest = line.substr(at + 1);
  if (!reader->keepsComments && !startsWith(rest, ",")) return true;
  if (startsWith(rest, ".")) {
    message.extractedComments.push_back(commentText(rest.substr(1)));
  } else if (startsWith(rest, ":")) {
    for (std::string& reference : splitWords(rest.substr(1), ' ')) message.references.push_back(std::move(reference));
  } else if (startsWith(rest, ",")) {
    for (std::string& flag : splitWords(rest.substr(1), ',')) message.flags.push_back(std::move(flag));
  } else {
    message.translatorComments.push_back(commentText(rest));
  }
  return true;
}

// The keyword at line[at]: its name's length, or 0.
size_t keywordLength(std::string_view line, size_t at) {
  size_t end = at;
  while (end < line.size() && ((line[end] >= 'a' && line[end] <= 'z') || line[end] == '_')) ++end;
  if (end < line.size() && line[end] == '[') {
    while (end < line.size() && line[end] != ']') ++end;
    if (end < line.size()) ++end;
  }
  return end - at;
}

bool readPreviousKeyword(Reader* reader, std::string_view line, size_t at, std::string_view keyword) {
  if (!beforeNewPart(reader, at + 1)) return false;
  XalPoMessage& message = reader->message;
  if (!reader->started) message.at = XalPoSpot{reader->line, at + 1};
  reader->started = true;
  if (keyword == "msgctxt") {
    message.hasPreviousContext = true;
    reader->target = PREVIOUS_CONTEXT;
  } else if (keyword == "msgid") {
    message.hasPreviousId = true;
    reader->target = PREVIOUS_ID;
  } else if (keyword == "msgid_plural") {
    return fail(reader, at + 1, "plural forms (msgid_plural): the tables' texts have none");
  } else {
    return fail(reader, at + 1, "a \"#|\" line holds msgctxt or msgid, not \"" + std::string(keyword) + "\"");
  }
  return readStrings(reader, line, at + keyword.size(), stringOf(reader, reader->target), nullptr);
}

bool readKeyword(Reader* reader, std::string_view line, size_t at, std::string_view keyword, bool obsolete) {
  XalPoMessage& message = reader->message;
  const uint64_t column = at + 1;
  if (keyword == "msgid_plural" || startsWith(keyword, "msgstr[")) {
    return fail(reader, column, "plural forms (" + std::string(keyword) + "): the tables' texts have none");
  }
  if (keyword == "msgctxt" || keyword == "msgid") {
    if (!beforeNewPart(reader, column)) return false;
    if (keyword == "msgctxt" && message.hasContext) return fail(reader, column, "a second msgctxt in one message");
    reader->started = true;
    if (keyword == "msgid") {
      reader->hasId = true;
      message.obsolete = obsolete;
      if (!message.hasContext) message.at = XalPoSpot{reader->line, column};
      reader->target = ID;
    } else {
      message.hasContext = true;
      message.at = XalPoSpot{reader->line, column};
      reader->target = CONTEXT;
    }
    return readStrings(reader, line, at + keyword.size(), stringOf(reader, reader->target), nullptr);
  }
  if (keyword == "msgstr") {
    if (!reader->hasId || reader->hasTranslation) return fail(reader, column, "msgstr without msgid before it");
    reader->hasTranslation = true;
    reader->target = TRANSLATION;
    const size_t quote = skipBlanks(line, at + keyword.size());
    message.translationAt = XalPoSpot{reader->line, quote + 1};
    return readStrings(reader, line, at + keyword.size(), &message.translation, &message.translationPieces);
  }
  return fail(reader, column,
              "unknown keyword \"" + std::string(keyword) + "\" (PO files have msgctxt, msgid and msgstr)");
}

// One line of the file, without its line feed.
bool readLine(Reader* reader, std::string_view line) {
  const size_t at = skipBlanks(line, 0);
  if (at >= line.size()) {
    reader->target = NONE;
    return true;
  }
  if (line[at] == '"') {
    std::string* target = stringOf(reader, reader->target);
    if (target == nullptr) return fail(reader, at + 1, "a string without a keyword before it");
    const bool pieces = reader->target == TRANSLATION;
    return readStrings(reader, line, at, target, pieces ? &reader->message.translationPieces : nullptr);
  }
  bool obsolete = false;
  size_t from = at;
  if (line[at] == '#') {
    const std::string_view rest = line.substr(at + 1);
    if (startsWith(rest, "~")) {
      obsolete = true;
      from = at + 2;
      if (from < line.size() && line[from] == '|') {
        from = skipBlanks(line, from + 1);
        return readPreviousKeyword(reader, line, from, line.substr(from, keywordLength(line, from)));
      }
      from = skipBlanks(line, from);
      if (from >= line.size()) return true;
      if (line[from] == '"') {
        std::string* target = stringOf(reader, reader->target);
        if (target == nullptr) return fail(reader, from + 1, "a string without a keyword before it");
        const bool pieces = reader->target == TRANSLATION;
        return readStrings(reader, line, from, target, pieces ? &reader->message.translationPieces : nullptr);
      }
    } else if (startsWith(rest, "|")) {
      from = skipBlanks(line, at + 2);
      if (from < line.size() && line[from] == '"') {
        if (reader->target != PREVIOUS_CONTEXT && reader->target != PREVIOUS_ID) {
          return fail(reader, from + 1, "a string without a keyword before it");
        }
        return readStrings(reader, line, from, stringOf(reader, reader->target), nullptr);
      }
      return readPreviousKeyword(reader, line, from, line.substr(from, keywordLength(line, from)));
    } else {
      return readComment(reader, line, at);
    }
  }
  const size_t length = keywordLength(line, from);
  if (length == 0)
    return fail(reader, from + 1, "a keyword (msgctxt, msgid, msgstr), a string or a comment was expected");
  return readKeyword(reader, line, from, line.substr(from, length), obsolete);
}

// The lines of the text from `begin` up to `end`, where a line starts.
bool readRange(Reader* reader, size_t begin, size_t end) {
  const std::string_view text = reader->text;
  size_t at = begin;
  while (at < end) {
    size_t lineEnd = text.find('\n', at);
    if (lineEnd == std::string_view::npos || lineEnd > end) lineEnd = end;
    ++reader->line;
    reader->lineStart = at;
    if (!readLine(reader, text.substr(at, lineEnd - at))) return false;
    at = lineEnd + 1;
  }
  return true;
}

// The file has ended: the message being read must be complete.
bool readEnd(Reader* reader) {
  ++reader->line;
  if (reader->hasId && !reader->hasTranslation) {
    return fail(reader, 1, "msgid without msgstr: the file ends before its msgstr");
  }
  if (reader->hasTranslation) return finish(reader);
  return true;
}

// About how many messages `text` holds (its lines that start with msgid), so they are not moved as they come.
size_t messagesIn(std::string_view text) {
  size_t count = 0;
  for (size_t at = text.find("msgid "); at != std::string_view::npos; at = text.find("msgid ", at + 6)) {
    if (at == 0 || text[at - 1] == '\n') ++count;
  }
  return count < kMaxMessages ? count : kMaxMessages;
}

// The first live message whose key an earlier one has, as its error; false when each key is once.
bool duplicateIn(const std::vector<XalPoMessage>& messages, XalPoError* error) {
  std::unordered_map<std::string_view, uint64_t> contexts;  // key, and the line of its first message
  std::unordered_map<std::string_view, uint64_t> ids;       // a message without msgctxt is known by its msgid
  contexts.reserve(messages.size());
  for (const XalPoMessage& message : messages) {
    if (message.obsolete) continue;
    auto& keys = message.hasContext ? contexts : ids;
    const auto [first, isNew] = keys.emplace(message.hasContext ? message.context : message.id, message.at.line);
    if (isNew) continue;
    const std::string what = message.hasContext ? "key \"" + message.context + "\"" : "msgid \"" + message.id + "\"";
    error->spot = message.at;
    error->message = "duplicate " + what + ": its first message is at line " + std::to_string(first->second);
    return true;
  }
  return false;
}

// The whole text in one pass. A key given twice is told before any later fault, as the messages come.
XalPoResult parseWhole(std::string_view text, const std::string& name, XalPoCatalog* catalog, XalPoError* error,
                       bool keepsComments) {
  *catalog = XalPoCatalog{};
  catalog->name = name;
  Reader reader;
  reader.text = text;
  reader.catalog = catalog;
  reader.error = error;
  reader.keepsComments = keepsComments;
  catalog->messages.reserve(messagesIn(text));
  const bool read = readRange(&reader, 0, text.size()) && readEnd(&reader);
  if (duplicateIn(catalog->messages, error)) return XAL_PO_MALFORMED;
  if (!read) return error->message.rfind("more than ", 0) == 0 ? XAL_PO_TOO_LARGE : XAL_PO_MALFORMED;
  return XAL_PO_OK;
}

// Where a part may start at or after `from`: the line after a blank line; npos when none follows.
size_t partStart(std::string_view text, size_t from) {
  for (size_t at = text.find('\n', from); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    size_t blank = at + 1;
    while (blank < text.size() && isBlank(text[blank])) ++blank;
    if (blank < text.size() && text[blank] == '\n') return blank + 1;
  }
  return std::string_view::npos;
}

struct Part {
  size_t begin = 0;
  size_t end = 0;
  XalPoCatalog catalog;
  XalPoError error;
  uint64_t lines = 0;
  bool whole = false;  // read without a fault, and it ends between two messages
};

void readPart(std::string_view text, bool last, bool keepsComments, Part* part) {
  Reader reader;
  reader.text = text;
  reader.catalog = &part->catalog;
  reader.error = &part->error;
  reader.keepsComments = keepsComments;
  part->catalog.messages.reserve(messagesIn(text.substr(part->begin, part->end - part->begin)));
  bool read = readRange(&reader, part->begin, part->end);
  if (read && last) read = readEnd(&reader);
  // A part that ends inside a message (its comments or msgid read, its msgstr not) cannot be joined.
  if (read && !last) read = reader.hasTranslation ? finish(&reader) : !reader.started;
  part->lines = reader.line;
  part->whole = read;
}

// The lines of a later part's messages counted from the file's start.
void shiftLines(XalPoMessage* message, uint64_t lines) {
  message->at.line += lines;
  message->translationAt.line += lines;
  for (XalPoPiece& piece : message->translationPieces) piece.spot.line += lines;
}

// The part's messages moved to their place from `at`, their lines counted from the file's start.
void place(Part* part, uint64_t lines, XalPoMessage* at) {
  for (XalPoMessage& message : part->catalog.messages) {
    if (lines > 0) shiftLines(&message, lines);
    *at++ = std::move(message);
  }
  part->catalog.messages = {};
}

// Marks `repeat` when a key repeats among the live messages whose key's hash falls in share `share` of `shares`.
void repeatIn(const std::vector<XalPoMessage>& messages, size_t share, size_t shares, uint8_t* repeat) {
  std::unordered_set<std::string_view> contexts;
  std::unordered_set<std::string_view> ids;
  contexts.reserve(messages.size() / shares + 1);
  const std::hash<std::string_view> hash;
  for (const XalPoMessage& message : messages) {
    if (message.obsolete) continue;
    const std::string_view key = message.hasContext ? message.context : message.id;
    if (hash(key) % shares != share) continue;
    if (!(message.hasContext ? contexts : ids).insert(key).second) {
      *repeat = 1;
      return;
    }
  }
}

// The parts' catalogs joined into one; false when they cannot be (a header
// past the first part, too many messages, a key given twice).
bool join(std::vector<Part>* parts, XalPoCatalog* catalog) {
  size_t total = 0;
  for (size_t i = 0; i < parts->size(); ++i) {
    if (i > 0 && (*parts)[i].catalog.hasHeader) return false;
    total += (*parts)[i].catalog.messages.size();
  }
  if (total > kMaxMessages) return false;
  catalog->hasHeader = (*parts)[0].catalog.hasHeader;
  catalog->header = std::move((*parts)[0].catalog.header);
  catalog->messages.resize(total);
  // Each part's messages are moved to their place on a thread of their own, and then each
  // thread looks for a repeated key among the keys of its share.
  // Where each part's messages go, and the lines before it, are counted before any thread takes its part.
  std::vector<std::pair<uint64_t, XalPoMessage*>> places;
  uint64_t lines = 0;
  XalPoMessage* at = catalog->messages.data();
  for (const Part& part : *parts) {
    places.emplace_back(lines, at);
    lines += part.lines;
    at += part.catalog.messages.size();
  }
  std::vector<std::thread> movers;
  for (size_t i = 0; i < parts->size(); ++i)
    movers.emplace_back(place, &(*parts)[i], places[i].first, places[i].second);
  for (std::thread& mover : movers) mover.join();
  const size_t shares = parts->size();
  std::vector<uint8_t> repeats(shares, 0);
  std::vector<std::thread> finders;
  for (size_t share = 0; share < shares; ++share) {
    finders.emplace_back(repeatIn, std::cref(catalog->messages), share, shares, &repeats[share]);
  }
  for (std::thread& finder : finders) finder.join();
  return std::find(repeats.begin(), repeats.end(), 1) == repeats.end();
}

// The text read in `count` parts side by side; false when one fails or they
// do not join, and then the one pass tells what is wrong.
bool parseInParts(std::string_view text, const std::string& name, XalPoCatalog* catalog, bool keepsComments,
                  unsigned count) {
  std::vector<Part> parts;
  size_t begin = 0;
  for (unsigned i = 1; i < count && begin < text.size(); ++i) {
    const size_t end = partStart(text, std::max(begin, text.size() / count * i));
    if (end == std::string_view::npos || end >= text.size()) break;
    parts.push_back(Part{begin, end, {}, {}, 0, false});
    begin = end;
  }
  parts.push_back(Part{begin, text.size(), {}, {}, 0, false});
  if (parts.size() == 1) return false;
  std::vector<std::thread> readers;
  for (size_t i = 1; i < parts.size(); ++i) {
    readers.emplace_back(readPart, text, i + 1 == parts.size(), keepsComments, &parts[i]);
  }
  readPart(text, false, keepsComments, &parts[0]);
  for (std::thread& reader : readers) reader.join();
  for (const Part& part : parts) {
    if (!part.whole) return false;
  }
  *catalog = XalPoCatalog{};
  catalog->name = name;
  return join(&parts, catalog);
}

unsigned partsFor(size_t size, const XalPoReading& reading) {
  if (reading.parts != 0) return reading.parts;
  return static_cast<unsigned>(xal::work_shares::of(size, kPartBytes));
}

XalPoResult parse(std::string_view text, const std::string& name, XalPoCatalog* catalog, XalPoError* error,
                  const XalPoReading& reading) {
  const unsigned parts = partsFor(text.size(), reading);
  if (parts > 1 && parseInParts(text, name, catalog, reading.keepsComments, parts)) return XAL_PO_OK;
  return parseWhole(text, name, catalog, error, reading.keepsComments);
}

std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return text;
}

// The charset the header's Content-Type names, in lower case; empty when none.
std::string charsetOf(const XalPoCatalog& catalog) {
  const std::string type = xal::po_catalog::headerField(catalog.header, "Content-Type");
  const size_t at = lowerCase(type).find("charset=");
  if (at == std::string::npos) return {};
  size_t end = at + 8;
  while (end < type.size() && type[end] != ';' && !isBlank(type[end])) ++end;
  return lowerCase(type.substr(at + 8, end - at - 8));
}

XalPoSpot contentTypeSpot(const XalPoCatalog& catalog) {
  const size_t at = catalog.header.translation.find("Content-Type:");
  if (at == std::string::npos) return catalog.header.translationAt;
  return xal::po_catalog::spotInTranslation(catalog, catalog.header, at);
}

// The spot of byte `offset` of `text`.
XalPoSpot spotOf(std::string_view text, size_t offset) {
  XalPoSpot spot{1, 1};
  size_t lineStart = 0;
  for (size_t at = text.find('\n'); at != std::string_view::npos && at < offset; at = text.find('\n', at + 1)) {
    ++spot.line;
    lineStart = at + 1;
  }
  spot.column = offset - lineStart + 1;
  return spot;
}

enum Charset : unsigned char { UTF8, LATIN1, WINDOWS1252, UNKNOWN };

Charset charsetNamed(const std::string& name, bool fromUtf16) {
  if (name.empty() || name == "utf-8" || name == "utf8" || name == "charset" || name == "us-ascii" || name == "ascii") {
    return UTF8;
  }
  if (fromUtf16 && (name == "utf-16" || name == "utf-16le" || name == "utf-16be")) return UTF8;
  if (name == "iso-8859-1" || name == "iso_8859-1" || name == "iso8859-1" || name == "latin1" || name == "latin-1") {
    return LATIN1;
  }
  if (name == "windows-1252" || name == "cp1252") return WINDOWS1252;
  return UNKNOWN;
}

}  // namespace

namespace {

XalPoResult tooLarge(XalPoError* error) {
  *error = XalPoError{};
  error->message = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
  return XAL_PO_TOO_LARGE;
}

// A file's bytes, mapped for as long as its catalog needs them.
struct MappedFile {
  XalFileView view;
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() { xal::file_view::close(&view); }
};

// Bytes kept as a string of their own.
std::shared_ptr<const std::string> held(std::string bytes) {
  return std::make_shared<const std::string>(std::move(bytes));
}

// Reads a file's `bytes`, which `holder` keeps: the catalog keeps them too, for spots inside strings.
XalPoResult readHeld(std::shared_ptr<const void> holder, std::string_view bytes, const std::string& name,
                     XalPoCatalog* catalog, XalPoError* error, const XalPoReading& reading) {
  *error = XalPoError{};
  if (bytes.size() > kMaxFileBytes) return tooLarge(error);
  std::string_view text = bytes;
  bool fromUtf16 = false;
  const XalEncoding encoding = xal::text_encoding::detect(bytes);
  if (encoding == XAL_ENCODING_UTF16LE || encoding == XAL_ENCODING_UTF16BE) {
    std::string utf8;
    std::string unused;
    xal::text_encoding::toUtf8(bytes, encoding, &utf8, &unused);  // UTF-16 always reads
    auto converted = held(std::move(utf8));
    text = *converted;
    holder = std::move(converted);
    fromUtf16 = true;
  } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  XalPoResult result = parse(text, name, catalog, error, reading);
  if (result != XAL_PO_OK) return result;
  catalog->text = text;
  catalog->holder = std::move(holder);
  const std::string_view kept = catalog->text;
  const std::string charset = charsetOf(*catalog);
  const Charset kind = charsetNamed(charset, fromUtf16);
  if (kind == UNKNOWN) {
    error->spot = contentTypeSpot(*catalog);
    error->message = "the header's charset " + charset +
                     " is not one xaledit reads (UTF-8, ISO-8859-1, Windows-1252): convert the file with msgconv "
                     "--to-code=UTF-8";
    return XAL_PO_MALFORMED;
  }
  if (kind != UTF8) {
    std::string utf8;
    size_t undefinedAt = 0;
    if (kind == LATIN1) {
      xal::text_codec::fromLatin1(kept, &utf8);
    } else if (!xal::text_codec::fromWindows1252(kept, &utf8, &undefinedAt)) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(kept[undefinedAt]));
      error->spot = spotOf(kept, undefinedAt);
      error->message = std::string("the byte ") + byte +
                       " is no character in Windows-1252, the header's charset: convert the file with msgconv "
                       "--to-code=UTF-8";
      return XAL_PO_MALFORMED;
    }
    auto converted = held(std::move(utf8));
    result = parse(*converted, name, catalog, error, reading);
    if (result != XAL_PO_OK) return result;
    catalog->text = *converted;
    catalog->holder = std::move(converted);
    xal::po_catalog::setHeaderField(&catalog->header, "Content-Type", "text/plain; charset=UTF-8");
  } else if (const size_t bad = xal::utf8::firstInvalid(kept); bad != std::string::npos) {
    error->spot = spotOf(kept, bad);
    error->message = "invalid UTF-8 (the file's charset is " + (charset.empty() ? std::string("UTF-8") : charset) +
                     "): convert the file with msgconv --to-code=UTF-8";
    return XAL_PO_MALFORMED;
  }
  return XAL_PO_OK;
}

}  // namespace

XalPoResult read(std::string_view bytes, const std::string& name, XalPoCatalog* catalog, XalPoError* error,
                 const XalPoReading& reading) {
  if (bytes.size() > kMaxFileBytes) return tooLarge(error);
  auto copy = held(std::string(bytes));
  const std::string_view text = *copy;
  return readHeld(std::move(copy), text, name, catalog, error, reading);
}

XalPoResult readFile(const std::string& path, XalPoCatalog* catalog, XalPoError* error, const XalPoReading& reading) {
  *error = XalPoError{};
  // Mapped, not copied: a large file is read in place, and a pipe or a folder is refused rather than waited on.
  auto mapped = std::make_shared<MappedFile>();
  std::string why;
  const XalFileResult opened = xal::file_view::open(&mapped->view, path.c_str(), &why);
  if (opened != XAL_FILE_OK) {
    error->message = opened == XAL_FILE_FAILED ? "cannot open it" : "cannot read it: " + why;
    return XAL_PO_UNREADABLE;
  }
  const std::string_view bytes = xal::file_view::bytes(mapped->view);
  return readHeld(std::move(mapped), bytes, path, catalog, error, reading);
}

}  // namespace xal::po_reader
