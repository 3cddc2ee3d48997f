// The designers' names of the five tables' fields and their common variants.
#include "sheet/table_columns.h"

namespace xal::columns {

namespace {

// Matches header texts and sheet names against fixed lists. The function of picks a kind's list;
// fieldNamed reduces a header with key and compares it with each field's name, reduced the same
// way, and with the field's variants, which are compared as written. A variant therefore has to be
// in lower-case ASCII letters and digits, with one blank between words, or no header can match it.
// The place of a field in its list is the index fieldNamed returns, so reordering a list changes
// what callers get.
constexpr XalSheetField kCharacter[] = {
    {"identifier", "id ident key keyword character", XAL_FIELD_SHORT},
    {"name", "charactername fullname", XAL_FIELD_SHORT},
    {"description", "desc text", XAL_FIELD_LONG_TAB},
    {"locations", "location rooms room places", XAL_FIELD_LIST_LINE},
};
constexpr XalSheetField kTalk[] = {
    {"identifier", "id ident key keyword topic", XAL_FIELD_SHORT},
    {"sequence number", "sequence seq seqno seqnr sequenceno sequencenr no nr number", XAL_FIELD_SEQUENCE},
    {"first reference", "reference1 ref1 firstref speaker character who", XAL_FIELD_SHORT},
    {"second reference", "reference2 ref2 secondref about subject", XAL_FIELD_SHORT},
    {"details", "detail text line dialogue dialog", XAL_FIELD_LONG_LINE},
};
constexpr XalSheetField kClue[] = {
    {"identifier", "id ident key keyword", XAL_FIELD_SHORT},
    {"sequence number", "sequence seq seqno seqnr sequenceno sequencenr no nr number", XAL_FIELD_SEQUENCE},
    {"attached to", "attachedtolist attached attachments", XAL_FIELD_LIST_TAB},
    {"details", "detail text description", XAL_FIELD_LONG_LINE},
};
constexpr XalSheetField kCommand[] = {
    {"identifier", "id ident key keyword command word verb", XAL_FIELD_SHORT},
    {"data", "text help description", XAL_FIELD_LONG_LINE},
};
constexpr XalSheetField kDeath[] = {
    {"number", "no nr deathnumber death id identifier", XAL_FIELD_SHORT},
    {"description", "desc text", XAL_FIELD_LONG_LINE},
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool listed(std::string_view variants, std::string_view wanted) {
  while (!variants.empty()) {
    const size_t blank = variants.find(' ');
    // Whole words are compared, so "ref" does not match "ref1". At the last word blank is npos,
    // and substr takes all that is left.
    if (variants.substr(0, blank) == wanted) return true;
    if (blank == std::string_view::npos) break;
    variants.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

std::span<const XalSheetField> of(XalTableKind kind) {
  switch (kind) {
    case XAL_TABLE_CHARACTER:
      return kCharacter;
    case XAL_TABLE_TALK:
      return kTalk;
    case XAL_TABLE_CLUE:
      return kClue;
    case XAL_TABLE_COMMAND:
      return kCommand;
    case XAL_TABLE_DEATH:
      return kDeath;
    case XAL_TABLE_UNKNOWN:
      break;
  }
  return {};
}

std::string key(std::string_view header) {
  std::string out;
  for (const char c : header) {
    const char l = lower(c);
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) out.push_back(l);
  }
  return out;
}

size_t fieldNamed(std::span<const XalSheetField> fields, std::string_view header) {
  const std::string wanted = key(header);
  // A header of nothing but punctuation or non-ASCII letters has an empty key and names no field.
  if (wanted.empty()) return std::string_view::npos;
  for (size_t i = 0; i < fields.size(); ++i) {
    // The first field that matches wins. For a talk table "Reference 1" becomes "reference1", a
    // variant of "first reference", and gives index 2.
    if (key(fields[i].name) == wanted || listed(fields[i].variants, wanted)) return i;
  }
  return std::string_view::npos;
}

XalTableKind kindOfSheet(std::string_view name) {
  std::string word = key(name);
  // The ending goes before the plural: "Clues.TXT" has the key "cluestxt", then "clues", then
  // "clue". The other way round, the "s" would not be last and would stay.
  if (word.ends_with("txt")) word.resize(word.size() - 3);  // "talk.txt", "Clues.TXT"
  if (word.ends_with("s")) word.pop_back();
  // Plurals such as "Lines" have lost their "s" by now, so the singular is enough.
  if (word == "dialogue" || word == "line") return XAL_TABLE_TALK;
  return xal::kinds::fromWord(word);
}

}  // namespace xal::columns
