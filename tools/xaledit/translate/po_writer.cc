// The PO writer: comments in gettext's order (translator, extracted,
// references, flags, previous), then msgctxt, msgid and msgstr.
#include "tools/xaledit/translate/po_writer.h"

#include <cstdio>
#include <string_view>

#include "tools/xaledit/common/utf8.h"

namespace xal::po_writer {

namespace {

// `keyword` and its string; a string with a line break before its end goes
// on lines of its own, one a line break, after an empty first piece.
void writeString(std::string* out, const std::string& prefix, const char* keyword, const std::string& text) {
  *out += prefix;
  *out += keyword;
  const size_t lineBreak = text.find('\n');
  if (lineBreak == std::string::npos || lineBreak + 1 == text.size()) {
    *out += " \"" + escaped(text) + "\"\n";
    return;
  }
  *out += " \"\"\n";
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    *out += prefix + "\"" + escaped(text.substr(at, end - at)) + "\"\n";
    at = end;
  }
}

void writeComments(std::string* out, const XalPoMessage& message) {
  for (const std::string& comment : message.translatorComments) {
    *out += comment.empty() ? "#\n" : "# " + comment + "\n";
  }
  for (const std::string& comment : message.extractedComments) {
    *out += comment.empty() ? "#.\n" : "#. " + comment + "\n";
  }
  for (const std::string& reference : message.references) *out += "#: " + reference + "\n";
  if (!message.flags.empty()) {
    *out += "#,";
    for (size_t i = 0; i < message.flags.size(); ++i) *out += (i == 0 ? " " : ", ") + message.flags[i];
    *out += "\n";
  }
}

void writeMessage(std::string* out, const XalPoMessage& message) {
  writeComments(out, message);
  const std::string prefix = message.obsolete ? "#~ " : "";
  const std::string previous = message.obsolete ? "#~| " : "#| ";
  if (message.hasPreviousContext) writeString(out, previous, "msgctxt", message.previousContext);
  if (message.hasPreviousId) writeString(out, previous, "msgid", message.previousId);
  if (message.hasContext) writeString(out, prefix, "msgctxt", message.context);
  writeString(out, prefix, "msgid", message.id);
  writeString(out, prefix, "msgstr", message.translation);
}

}  // namespace

namespace {

// A byte that a PO string does not hold as it is: a quote, a backslash, a control byte, or one past ASCII
// (which is kept when it starts a UTF-8 sequence).
bool special(unsigned char byte) { return byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\'; }

}  // namespace

std::string escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t at = 0; at < text.size();) {
    size_t end = at;
    while (end < text.size() && !special(static_cast<unsigned char>(text[end]))) ++end;
    out.append(text, at, end - at);
    if (end == text.size()) break;
    at = end;
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte >= 0x80) {
          // UTF-8 as it is; a byte that starts no sequence is escaped, so the file stays UTF-8.
          const size_t length = xal::utf8::sequenceLength(std::string_view(text).substr(at));
          if (length > 0) {
            out.append(text, at, length);
            at += length;
            continue;
          }
        }
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", byte);
        out += octal;
    }
    ++at;
  }
  return out;
}

void appendMessage(std::string* out, const XalPoMessage& message) {
  if (!out->empty()) *out += "\n";
  writeMessage(out, message);
}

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
