// The PO writer: comments in gettext's order (translator, extracted,
// references, flags, previous), then msgctxt, msgid and msgstr.
#include "tools/xaledit/translate/po_writer.h"

#include <cstdio>
#include <string_view>

#include "tools/xaledit/common/utf8.h"

namespace xal::po_writer {

namespace {

// A byte that a PO string does not hold as it is: a quote, a backslash, a control byte, or one past ASCII
// (which is kept when it starts a UTF-8 sequence).
bool special(unsigned char byte) { return byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\'; }

void appendEscaped(std::string* out, std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    size_t end = at;
    while (end < text.size() && !special(static_cast<unsigned char>(text[end]))) ++end;
    out->append(text.data() + at, end - at);
    if (end == text.size()) break;
    at = end;
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out->append("\\\\");
        break;
      case '"':
        out->append("\\\"");
        break;
      case '\n':
        out->append("\\n");
        break;
      case '\t':
        out->append("\\t");
        break;
      case '\r':
        out->append("\\r");
        break;
      default:
        if (byte >= 0x80) {
          // UTF-8 as it is; a byte that starts no sequence is escaped, so the file stays UTF-8.
          const size_t length = xal::utf8::sequenceLength(text.substr(at, 4));
          if (length > 0) {
            out->append(text.data() + at, length);
            at += length;
            continue;
          }
        }
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", byte);
        out->append(octal);
    }
    ++at;
  }
}

// A quoted piece: its escaped bytes between quotes, then the line end.
void appendQuoted(std::string* out, std::string_view prefix, std::string_view text) {
  out->append(prefix);
  out->push_back('"');
  appendEscaped(out, text);
  out->append("\"\n");
}

// `keyword` and its string; a string with a line break before its end goes
// on lines of its own, one a line break, after an empty first piece.
void writeString(std::string* out, std::string_view prefix, const char* keyword, const std::string& text) {
  out->append(prefix);
  out->append(keyword);
  const size_t lineBreak = text.find('\n');
  if (lineBreak == std::string::npos || lineBreak + 1 == text.size()) {
    appendQuoted(out, " ", text);
    return;
  }
  out->append(" \"\"\n");
  const std::string_view all = text;
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', at);
    end = end == std::string_view::npos ? all.size() : end + 1;
    appendQuoted(out, prefix, all.substr(at, end - at));
    at = end;
  }
}

// Comment lines of one kind: the mark alone for an empty one.
void writeCommentLines(std::string* out, std::string_view mark, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    out->append(mark);
    if (!line.empty()) {
      out->push_back(' ');
      out->append(line);
    }
    out->push_back('\n');
  }
}

void writeComments(std::string* out, const XalPoMessage& message) {
  writeCommentLines(out, "#", message.translatorComments);
  writeCommentLines(out, "#.", message.extractedComments);
  for (const std::string& reference : message.references) {
    out->append("#: ");
    out->append(reference);
    out->push_back('\n');
  }
  if (!message.flags.empty()) {
    out->append("#,");
    for (size_t i = 0; i < message.flags.size(); ++i) {
      out->append(i == 0 ? " " : ", ");
      out->append(message.flags[i]);
    }
    out->push_back('\n');
  }
}

void writeMessage(std::string* out, const XalPoMessage& message) {
  writeComments(out, message);
  const std::string_view prefix = message.obsolete ? "#~ " : "";
  const std::string_view previous = message.obsolete ? "#~| " : "#| ";
  if (message.hasPreviousContext) writeString(out, previous, "msgctxt", message.previousContext);
  if (message.hasPreviousId) writeString(out, previous, "msgid", message.previousId);
  if (message.hasContext) writeString(out, prefix, "msgctxt", message.context);
  writeString(out, prefix, "msgid", message.id);
  writeString(out, prefix, "msgstr", message.translation);
}

}  // namespace

std::string escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  appendEscaped(&out, text);
  return out;
}

void appendMessage(std::string* out, const XalPoMessage& message) {
  if (!out->empty()) *out += "\n";
  writeMessage(out, message);
}

void appendBody(std::string* out, const XalPoMessage& message) { writeMessage(out, message); }

std::string write(const XalPoCatalog& catalog) {
  std::string out;
  bool first = true;
  if (catalog.hasHeader) {
    writeMessage(&out, catalog.header);
    first = false;
  }
  for (const XalPoMessage& message : catalog.messages) {
    if (!first) out += "\n";
    first = false;
    writeMessage(&out, message);
  }
  return out;
}

}  // namespace xal::po_writer
