// A template's messages: comments that name the field, who speaks a line of
// talk (by the name the characters' table gives, when it is among the
// tables) and the room the field's record has.
#include "tools/xaledit/translate/translation_template.h"

#include <ctime>
#include <unordered_map>

#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/translate/po_writer.h"
#include "tools/xaledit/translate/translation_key.h"

namespace xal::translation_template {

namespace {

using Names = std::unordered_map<uint32_t, std::string>;

// Each entry's name (a character's), by its identifier.
Names namesOf(const std::vector<XalTextTable>& tables) {
  Names names;
  for (const XalTextTable& table : tables) {
    for (const XalTableText& text : table.texts) {
      if (table.description->fields[text.field].role == XAL_ROLE_NAME) names.emplace(text.identifier, text.text);
    }
  }
  return names;
}

std::string speakerOf(const XalTableText& text, const Names& names) {
  const std::string_view keyword = xal::identifier_name::keywordOf(text.speaker);
  std::string speaker = keyword.empty() ? std::to_string(text.speaker) : std::string(keyword);
  const auto name = names.find(text.speaker);
  if (name != names.end()) speaker += " (" + name->second + ")";
  return speaker;
}

// The message of one text, in `message` (whose strings keep their room from the text before).
void fill(XalPoMessage* message, const XalTextTable& table, const XalTableText& text, const Names& names) {
  const XalFieldDescription& field = table.description->fields[text.field];
  message->extractedComments.resize(text.hasSpeaker ? 3 : 2);
  message->extractedComments[0].assign("field: ").append(field.name);
  if (text.hasSpeaker) message->extractedComments[1] = "speaker: " + speakerOf(text, names);
  message->extractedComments.back() = xal::translation_key::limitOf(field);
  message->references.resize(1);
  message->references[0] = xal::table_texts::placeOf(table, text);
  message->hasContext = true;
  message->context = text.key;
  message->id = text.text;
}

}  // namespace

XalPoMessage header(const std::string& date) {
  XalPoMessage header;
  header.translatorComments = {"Translations of the game's texts.",
                               "This file is distributed under the same license as the game."};
  header.flags = {"fuzzy"};
  header.translation =
      "Project-Id-Version: game\n"
      "Report-Msgid-Bugs-To: \n"
      "POT-Creation-Date: " +
      date +
      "\n"
      "PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
      "Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
      "Language-Team: LANGUAGE <LL@li.org>\n"
      "Language: \n"
      "MIME-Version: 1.0\n"
      "Content-Type: text/plain; charset=UTF-8\n"
      "Content-Transfer-Encoding: 8bit\n"
      "X-Generator: xaledit translate\n";
  return header;
}

std::string write(const std::vector<XalTextTable>& tables, const std::string& date) {
  size_t bytes = 0;
  for (const XalTextTable& table : tables) bytes += table.bytes != nullptr ? table.bytes->size() : 0;
  std::string out;
  out.reserve(bytes + bytes / 2 + 4096);
  xal::po_writer::appendMessage(&out, header(date));
  const Names names = namesOf(tables);
  XalPoMessage message;
  for (const XalTextTable& table : tables) {
    for (const XalTableText& text : table.texts) {
      fill(&message, table, text, names);
      xal::po_writer::appendMessage(&out, message);
    }
  }
  return out;
}

std::string now() {
  const std::time_t seconds = std::time(nullptr);
  const std::tm* utc = std::gmtime(&seconds);  // one thread: its static result is ours
  char date[32];
  if (utc == nullptr || std::strftime(date, sizeof date, "%Y-%m-%d %H:%M+0000", utc) == 0)
    return "1970-01-01 00:00+0000";
  return date;
}

}  // namespace xal::translation_template
