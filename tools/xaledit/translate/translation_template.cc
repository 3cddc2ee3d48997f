// A template's messages: comments that name the field, who speaks a line of
// talk (by the name the characters' table gives, when it is among the
// tables) and the room the field's record has.
#include "tools/xaledit/translate/translation_template.h"

#include <algorithm>
#include <ctime>
#include <thread>
#include <unordered_map>

#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/translate/po_writer.h"
#include "tools/xaledit/translate/translation_key.h"
#include "tools/xaledit/translate/work_shares.h"

namespace xal::translation_template {

namespace {

using Names = std::unordered_map<uint32_t, std::string>;

// Each entry's name (a character's), by its identifier.
Names namesOf(const std::vector<XalTextTable>& tables) {
  Names names;
  for (const XalTextTable& table : tables) {
    for (const XalTableText& text : table.texts) {
      if (table.description->fields[text.field].role == XAL_ROLE_NAME)
        names.emplace(text.identifier, std::string(text.text));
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

// What each field of a table tells its translator: its name and its limit, worked out once.
struct FieldNotes {
  std::vector<std::string> field;
  std::vector<std::string> limit;
};

FieldNotes notesOf(const XalTableDescription& table) {
  FieldNotes notes;
  for (const XalFieldDescription& field : table.fields) {
    notes.field.push_back("field: " + std::string(field.name));
    notes.limit.push_back(xal::translation_key::limitOf(field));
  }
  return notes;
}

// The message of one text, in `message` (whose strings keep their room from the text before).
void fill(XalPoMessage* message, const XalTextTable& table, const XalTableText& text, const Names& names,
          const FieldNotes& notes) {
  message->extractedComments.resize(text.hasSpeaker ? 3 : 2);
  message->extractedComments[0] = notes.field[text.field];
  if (text.hasSpeaker) message->extractedComments[1] = "speaker: " + speakerOf(text, names);
  message->extractedComments.back() = notes.limit[text.field];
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

namespace {

// A run of the template's messages: texts `from` up to `to`, counted across the tables.
struct Slice {
  size_t from = 0;
  size_t to = 0;
  std::string bytes;  // its messages, each after a blank line
};

void render(const std::vector<XalTextTable>& tables, const Names& names, const std::vector<FieldNotes>& notes,
            Slice* slice) {
  XalPoMessage message;
  size_t first = 0;  // of the table's texts, counted across the tables
  for (size_t t = 0; t < tables.size(); ++t) {
    const std::vector<XalTableText>& texts = tables[t].texts;
    const size_t from = std::max(slice->from, first);
    const size_t to = std::min(slice->to, first + texts.size());
    for (size_t i = from; i < to; ++i) {
      fill(&message, tables[t], texts[i - first], names, notes[t]);
      slice->bytes.push_back('\n');
      xal::po_writer::appendBody(&slice->bytes, message);
    }
    first += texts.size();
  }
}

// Slices of at least this many texts are written side by side.
constexpr size_t kSliceTexts = 16384;

}  // namespace

std::vector<std::string> writeBody(const std::vector<XalTextTable>& tables, unsigned slices) {
  size_t bytes = 0;
  size_t texts = 0;
  std::vector<FieldNotes> notes;
  for (const XalTextTable& table : tables) {
    bytes += table.bytes.size();
    texts += table.texts.size();
    notes.push_back(notesOf(*table.description));
  }
  const Names names = namesOf(tables);
  const size_t count = slices != 0 ? slices : xal::work_shares::of(texts, kSliceTexts);
  std::vector<Slice> parts(count);
  for (size_t i = 0; i < count; ++i) {
    parts[i].from = texts / count * i;
    parts[i].to = i + 1 == count ? texts : texts / count * (i + 1);
    parts[i].bytes.reserve((bytes + bytes / 2) / count + 4096);
  }
  std::vector<std::thread> writers;
  for (size_t i = 1; i < count; ++i)
    writers.emplace_back(render, std::cref(tables), std::cref(names), std::cref(notes), &parts[i]);
  render(tables, names, notes, &parts[0]);
  for (std::thread& writer : writers) writer.join();
  std::vector<std::string> body;
  for (Slice& part : parts) body.push_back(std::move(part.bytes));
  return body;
}

std::string writeHeader(const std::string& date) {
  std::string out;
  xal::po_writer::appendMessage(&out, header(date));
  return out;
}

std::string write(const std::vector<XalTextTable>& tables, const std::string& date) {
  std::string out = writeHeader(date);
  for (const std::string& slice : writeBody(tables)) out += slice;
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
