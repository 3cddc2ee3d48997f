// Each message of the catalog is found its text by key; a translation is
// used when its source text is the table's and it is not fuzzy, and once
// it is shown to fit what its record and its table's syntax can hold.
#include "tools/xaledit/translate/translation_check.h"

#include <algorithm>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/field_reader.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/json_string.h"
#include "tools/xaledit/common/utf8.h"
#include "tools/xaledit/translate/translation_key.h"
#include "tools/xaledit/translate/work_shares.h"

namespace xal::translation_check {

namespace {

// The check of a run of the catalog's messages: its findings and counts, and
// which texts its messages are for and which translations they give, to be
// joined with those of the runs before it.
struct Checking {
  const XalPoCatalog* catalog = nullptr;
  const std::vector<XalTextTable>* tables = nullptr;
  // Each run writes to a result of its own, so runs on different threads share no counter and no
  // list.
  XalTranslationCheck* result = nullptr;  // findings and counts; `used` is left to the join
  std::vector<XalTextAt> messaged;
  // The pointers lead to the strings of the catalog's messages and are handed on to the check's
  // result. The catalog must therefore outlive that result and keep its messages in place.
  std::vector<std::pair<XalTextAt, const std::string*>> uses;
};

// The kind of table a key names by its first word, to count an unknown key somewhere.
size_t tableOfKey(const std::vector<XalTextTable>& tables, const std::string& key) {
  // A key without a space is taken whole, since find then gives npos and substr stops at the key's
  // end.
  const std::string_view word = std::string_view(key).substr(0, key.find(' '));
  for (size_t t = 0; t < tables.size(); ++t) {
    // A table whose kind is not registered has no description and cannot match. Of several tables
    // of one kind, the first is taken.
    if (tables[t].description != nullptr && tables[t].description->word == word) return t;
  }
  return SIZE_MAX;
}

// The key names a kind of table that none of `tables` is: its text is in a table not given.
bool keysAnotherTable(const std::vector<XalTextTable>& tables, const std::string& key) {
  const std::string_view word = std::string_view(key).substr(0, key.find(' '));
  // Both halves matter: a first word that no registered table has is a mistake in the key, and a
  // word of one of the given tables means that the text itself is missing there. Neither counts as
  // another table's key.
  return xal::registry::ofWord(word) != nullptr && tableOfKey(tables, key) == SIZE_MAX;
}

// Findings go in through here so that the error and warning totals stay in step with the list. A
// note raises neither total.
void add(Checking* checking, XalTranslationFinding finding) {
  if (finding.level == XAL_TRANSLATION_ERROR) ++checking->result->errors;
  if (finding.level == XAL_TRANSLATION_WARNING) ++checking->result->warnings;
  checking->result->findings.push_back(std::move(finding));
}

// A finding at byte `index` of the message's translation, with a note at its text.
void atTranslation(Checking* checking, const XalPoMessage& message, const XalTextAt& at, uint64_t index,
                   XalTranslationLevel level, const char* name, std::string why) {
  const XalTextTable& table = (*checking->tables)[at.table];
  const XalTableText& text = table.texts[at.text];
  XalTranslationFinding finding;
  finding.level = level;
  finding.name = name;
  // The index counts bytes of the translation after its escapes are decoded. The catalog turns it
  // into a line and column of the file, where the same byte may stand further on.
  finding.spot = xal::po_catalog::spotInTranslation(*checking->catalog, message, index);
  finding.where = xal::po_catalog::placeOf(*checking->catalog, message, finding.spot, true);
  finding.message = std::move(why);
  finding.noteWhere = xal::table_texts::spotOf(table, text);
  finding.note = "the source text it translates is here";
  // With its table set, an error here stops that table alone.
  finding.table = at.table;
  add(checking, std::move(finding));
}

bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// An empty text counts as blank too, as the loop then finds nothing against it.
bool allBlank(std::string_view text) {
  for (const char c : text) {
    if (!isBlankByte(c)) return false;
  }
  return true;
}

// The offset of a line of `text` that reads exactly END OF FILE, or npos.
size_t sentinelLine(std::string_view text) {
  const std::string_view sentinel = xal::field_reader::kSentinel;
  // Whole lines are compared, so the words inside a longer line do not count. In "a\nEND OF FILE"
  // the first line ends at 1 and does not match; the next starts at 2, matches, and 2 is returned.
  // After a final line break the loop looks at one empty line, then at passes the size and it
  // ends.
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (text.substr(at, end - at) == sentinel) return at;
    at = end + 1;
  }
  return std::string_view::npos;
}

// The bytes that no text of a table can hold as the compilers read it; an error at the first one.
bool checkBytes(Checking* checking, const XalPoMessage& message, const XalTextAt& at,
                const XalFieldDescription& field) {
  const std::string& translation = message.translation;
  // Every byte the loop below looks for is a control byte: most translations have none.
  unsigned char least = 0xFF;
  // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there and
  // pass for control bytes.
  for (const char c : translation) least = std::min(least, static_cast<unsigned char>(c));
  if (least >= 0x20) return true;
  const std::string fieldName(field.name);
  // The loop returns at the first byte it refuses, so a translation gets at most one finding from
  // here. Control bytes that no case names are let through.
  for (size_t i = 0; i < translation.size(); ++i) {
    const char c = translation[i];
    if (c == '\0') {
      atTranslation(checking, message, at, i, XAL_TRANSLATION_ERROR, "translation-control",
                    "a NUL byte: the record's text ends there");
      return false;
    }
    if (c == '\x1A') {
      atTranslation(checking, message, at, i, XAL_TRANSLATION_ERROR, "translation-control",
                    "the byte 0x1A, which ends the table where the compilers read it");
      return false;
    }
    if (c == '\r') {
      atTranslation(checking, message, at, i, XAL_TRANSLATION_ERROR, "translation-control",
                    "a carriage return: before a line end the compilers drop it, elsewhere the game shows it");
      return false;
    }
    // A tab ends only a field that is delimited by one. In a field that ends at a line break it is
    // left to checkContent, which at most warns.
    if (c == '\t' && field.delimiter == '\t') {
      atTranslation(checking, message, at, i, XAL_TRANSLATION_ERROR, "translation-tab",
                    "a tab, which ends the " + fieldName + " as the compiler reads it: the entry's fields would shift");
      return false;
    }
    if (c == '\n' && !xal::translation_key::holdsLineBreaks(field)) {
      // The reason depends on the delimiter. Where the field ends at a line break, the break would
      // cut the text short; where it ends at another byte, the text would be read on but the field
      // is meant for one line.
      const std::string why = field.delimiter == '\n'
                                  ? "a line break, which ends the " + fieldName + " as the compiler reads it"
                                  : "a line break in the " + fieldName + ", which holds one line";
      atTranslation(checking, message, at, i, XAL_TRANSLATION_ERROR, "translation-line-break", why);
      return false;
    }
  }
  return true;
}

// Whether the translation fits its record; errors and warnings for what does not.
bool checkContent(Checking* checking, const XalPoMessage& message, const XalTextAt& at) {
  const XalTextTable& table = (*checking->tables)[at.table];
  const XalTableText& text = table.texts[at.text];
  const XalFieldDescription& field = table.description->fields[text.field];
  const std::string& translation = message.translation;
  // The checks that refuse a translation come first and each returns at once, so a refused message
  // has one error and no warnings about its spaces or line ends.
  if (const size_t bad = xal::utf8::firstInvalid(translation); bad != std::string::npos) {
    atTranslation(checking, message, at, bad, XAL_TRANSLATION_ERROR, "translation-invalid-utf8",
                  "the translation is not valid UTF-8 from here on");
    return false;
  }
  if (!checkBytes(checking, message, at, field)) return false;
  // The limit is in bytes and not in letters: "é" takes two of them in UTF-8.
  const size_t most = xal::translation_key::mostBytes(field);
  if (translation.size() > most) {
    // The finding points at the first byte that does not fit. With a limit of 31 and a translation
    // of 40 bytes, bytes 0 to 30 fit and the spot is that of byte 31.
    atTranslation(checking, message, at, most, XAL_TRANSLATION_ERROR, "translation-too-long",
                  "the translation is " + std::to_string(translation.size()) + " bytes; the " +
                      std::string(field.name) + " holds at most " + std::to_string(most) + " bytes");
    return false;
  }
  // This looks at one-line fields as well, since a translation that is nothing but the sentinel
  // matches at offset 0.
  if (const size_t line = sentinelLine(translation); line != std::string_view::npos) {
    atTranslation(checking, message, at, line, XAL_TRANSLATION_ERROR, "translation-sentinel",
                  "a line that reads END OF FILE, which ends the table where the compilers read it");
    return false;
  }
  // A blank translation is accepted where the source text is itself blank.
  if (allBlank(translation) && !allBlank(text.text)) {
    atTranslation(checking, message, at, 0, XAL_TRANSLATION_ERROR, "translation-empty",
                  "the translation is blank while its source text is not");
    return false;
  }
  // front and back need strings that are not empty. checkMessage sends no empty translation here,
  // and collect leaves out empty texts. Only an added space is reported: "Hello" for " Hello"
  // gives no warning.
  const bool leading = translation.front() == ' ' && text.text.front() != ' ';
  const bool trailing = translation.back() == ' ' && text.text.back() != ' ';
  if (leading || trailing) {
    // One finding covers both ends. When a space was added at each, the leading one is named and
    // its spot given.
    atTranslation(checking, message, at, leading ? 0 : translation.size() - 1, XAL_TRANSLATION_WARNING,
                  "translation-spaces",
                  std::string(leading ? "a leading" : "a trailing") + " space that the source text does not have");
  }
  // Unlike the spaces, line breaks are compared both ways: one added and one left out at the start
  // both count as a difference. A difference at the start hides one at the end, as only one
  // finding is made.
  const bool startsApart = (translation.front() == '\n') != (text.text.front() == '\n');
  if (startsApart || (translation.back() == '\n') != (text.text.back() == '\n')) {
    atTranslation(checking, message, at, startsApart ? 0 : translation.size() - 1, XAL_TRANSLATION_WARNING,
                  "translation-line-ends",
                  std::string("the translation ") + (startsApart ? "starts" : "ends") +
                      " with a line break where its source text does not, or the other way round: msgfmt --check "
                      "refuses such a file");
  }
  // Here a tab does not end the field, so it is kept and only warned about, and not even that when
  // the source text has a tab of its own.
  if (field.delimiter == '\n') {
    if (const size_t tab = translation.find('\t');
        tab != std::string::npos && text.text.find('\t') == std::string::npos) {
      atTranslation(checking, message, at, tab, XAL_TRANSLATION_WARNING, "translation-tab",
                    "a tab, which the source text does not have: the record keeps it");
    }
  }
  // The warnings above do not refuse the translation: it is still put into the table.
  return true;
}

// The finding points at the message as a whole and not into its translation. Its table is left for
// the caller to set.
XalTranslationFinding atMessage(const Checking& checking, const XalPoMessage& message, const char* name,
                                std::string why) {
  XalTranslationFinding finding;
  finding.level = XAL_TRANSLATION_WARNING;
  finding.name = name;
  finding.spot = message.at;
  finding.where = xal::po_catalog::placeOf(*checking.catalog, message, message.at, false);
  finding.message = std::move(why);
  return finding;
}

// What one live message of the catalog comes to.
void checkMessage(Checking* checking, const XalPoMessage& message, const XalTextIndex& index) {
  const std::vector<XalTextTable>& tables = *checking->tables;
  const auto& texts = index.byKey;
  // The context is the key. A message without one can belong to no text and takes the path of an
  // unknown key.
  const auto found = message.hasContext ? texts.find(message.context) : texts.end();
  if (found == texts.end()) {
    // Such a message is passed over with no finding and no count, so a catalog for many tables can
    // be held against a few of them.
    if (message.hasContext && keysAnotherTable(tables, message.context)) return;  // that table is not in this run
    const std::string key = message.hasContext ? "\"" + message.context + "\"" : "(no msgctxt)";
    XalTranslationFinding finding =
        atMessage(*checking, message, "unknown-key", "no text of the tables has the key " + key + ": it is not used");
    // No text was found, so no table can be blamed. The count below still goes to the first table
    // of the key's kind, if there is one.
    finding.table = SIZE_MAX;
    const size_t table = message.hasContext ? tableOfKey(tables, message.context) : SIZE_MAX;
    if (table != SIZE_MAX) ++checking->result->counts[table].unknown;
    add(checking, std::move(finding));
    return;
  }
  const XalTextAt at = found->second;
  // This is noted whatever becomes of the message. Without it, a text whose message is empty or
  // fuzzy would be reported again as having no message at all.
  checking->messaged.push_back(at);
  const XalTableText& text = tables[at.table].texts[at.text];
  XalTranslationCounts& counts = checking->result->counts[at.table];
  XalTranslationFinding finding;
  // The order decides what a message counts as, and each counts once. An empty translation is
  // untranslated even when flagged fuzzy, and a fuzzy one whose source text has also changed is
  // fuzzy, not stale.
  if (message.translation.empty()) {
    ++counts.untranslated;
    finding =
        atMessage(*checking, message, "untranslated", "\"" + text.key + "\" has no translation: the source text stays");
  } else if (xal::po_catalog::isFuzzy(message)) {
    ++counts.fuzzy;
    finding = atMessage(*checking, message, "fuzzy-translation",
                        "the translation of \"" + text.key + "\" is fuzzy: the source text stays until it is checked");
  } else if (message.id != text.text) {
    // The message's msgid differs from the table's text of today, so the translation was made for
    // other words. The note shows the new text, which the catalog does not have.
    ++counts.stale;
    finding =
        atMessage(*checking, message, "stale-translation",
                  "the source text of \"" + text.key + "\" changed since it was translated: the source text stays");
    finding.noteWhere = xal::table_texts::spotOf(tables[at.table], text);
    finding.note = "the source text now reads: " + std::string(text.text);
  } else {
    // checkContent has already added its own findings, so this branch returns before the add at
    // the end, which would put in an empty one.
    if (checkContent(checking, message, at)) {
      ++counts.translated;
      checking->uses.emplace_back(at, &message.translation);
    } else {
      ++counts.refused;
    }
    return;
  }
  finding.table = at.table;
  add(checking, std::move(finding));
}

// The live messages `from` up to `to`.
void checkRun(Checking* checking, const XalTextIndex& index, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    // Obsolete messages are skipped before their key is looked up, so they neither give a
    // translation nor count as a text's message.
    const XalPoMessage& message = checking->catalog->messages[i];
    if (!message.obsolete) checkMessage(checking, message, index);
  }
}

// A run's findings, counts and translations joined to those before it; a later message for a text wins.
void joinRun(const Checking& run, XalTranslationCheck* result, std::vector<std::vector<uint8_t>>* messaged) {
  for (const XalTranslationFinding& finding : run.result->findings) result->findings.push_back(finding);
  result->errors += run.result->errors;
  result->warnings += run.result->warnings;
  // Every run has counts for all the tables, in the same order, since its messages may belong to
  // any of them.
  for (size_t t = 0; t < result->counts.size(); ++t) {
    XalTranslationCounts& counts = result->counts[t];
    const XalTranslationCounts& more = run.result->counts[t];
    counts.translated += more.translated;
    counts.fuzzy += more.fuzzy;
    counts.stale += more.stale;
    counts.untranslated += more.untranslated;
    counts.unknown += more.unknown;
    counts.refused += more.refused;
  }
  for (const XalTextAt& at : run.messaged) (*messaged)[at.table][at.text] = 1;
  // Runs must be joined in the catalog's order for the later message to win, as it would in a
  // single pass.
  for (const auto& [at, translation] : run.uses) result->used[at.table][at.text] = translation;
}

// Runs of at least this many messages are checked side by side.
constexpr size_t kRunMessages = 16384;

// These names must be the ones that the checks above put into their findings, as isWarning knows a
// name only from here. A warning added to the checks needs its line in this table.
constexpr XalTranslationWarning kWarnings[] = {
    {"untranslated", "a text of the tables without a translation: its source text stays"},
    {"fuzzy-translation", "a translation marked fuzzy: its source text stays until it is checked"},
    {"stale-translation", "a translation of a source text that has changed since: the source text stays"},
    {"unknown-key", "a message whose key no text of the tables has: it is not used"},
    {"translation-spaces", "a translation with a leading or trailing space that its source text does not have"},
    {"translation-tab", "a tab in a translation whose source text has none: the record keeps it"},
    {"translation-line-ends", "a translation that starts or ends with a line break where its source text does not"},
};

}  // namespace

std::span<const XalTranslationWarning> warnings() { return kWarnings; }

// A name that only errors carry, such as "translation-too-long", gives false.
bool isWarning(std::string_view name) {
  for (const XalTranslationWarning& warning : kWarnings) {
    if (warning.name == name) return true;
  }
  return false;
}

void dropDisabled(XalTranslationCheck* check, const std::vector<std::string>& disabled) {
  std::erase_if(check->findings, [&](const XalTranslationFinding& finding) {
    // The level is looked at as well as the name because "translation-tab" names both an error and
    // a warning. Disabling it drops the warning and keeps the error.
    if (finding.level != XAL_TRANSLATION_WARNING) return false;
    for (const std::string& name : disabled) {
      if (finding.name == name) {
        // The total goes down with each finding dropped. The return at the first match keeps a
        // name that was given twice from lowering it twice.
        --check->warnings;
        return true;
      }
    }
    return false;
  });
}

XalTranslationCheck check(const XalPoCatalog& catalog, const std::vector<XalTextTable>& tables,
                          const XalTextIndex& index, unsigned runs) {
  XalTranslationCheck result;
  result.counts.resize(tables.size());
  result.used.resize(tables.size());
  std::vector<std::vector<uint8_t>> messaged(tables.size());  // per text: a message has its key
  for (size_t t = 0; t < tables.size(); ++t) {
    // A null pointer means that the text keeps its source text. The list has one place for each
    // text of the table, which is how translatedBytes pairs them.
    result.used[t].assign(tables[t].texts.size(), nullptr);
    messaged[t].assign(tables[t].texts.size(), 0);
  }
  // The messages are checked in runs side by side, and the runs joined in the catalog's order.
  const size_t count = runs != 0 ? runs : xal::work_shares::of(catalog.messages.size(), kRunMessages);
  // Both vectors get their full size before any thread starts. The threads hold pointers to their
  // elements, which a vector that grew would move.
  std::vector<XalTranslationCheck> partials(count);
  std::vector<Checking> checkings(count);
  std::vector<std::thread> checkers;
  for (size_t r = 0; r < count; ++r) {
    partials[r].counts.resize(tables.size());
    checkings[r] = Checking{&catalog, &tables, &partials[r], {}, {}};
    // The division comes first and the last run takes the remainder: 10 messages in 3 runs give 0
    // to 3, 3 to 6 and 6 to 10, each end excluded.
    const size_t from = catalog.messages.size() / count * r;
    const size_t to = r + 1 == count ? catalog.messages.size() : catalog.messages.size() / count * (r + 1);
    if (r > 0) checkers.emplace_back(checkRun, &checkings[r], std::cref(index), from, to);
    if (r == 0) checkRun(&checkings[0], index, from, to);
  }
  // The partial results may be read only once every thread has ended.
  for (std::thread& checker : checkers) checker.join();
  for (size_t r = 0; r < count; ++r) joinRun(checkings[r], &result, &messaged);
  // What remains is done on one thread, so its findings go straight into the joined result, after
  // those of the messages.
  Checking checking{&catalog, &tables, &result, {}, {}};
  // A text whose key an earlier text has shares that text's message.
  for (const XalDuplicateKey& duplicate : index.duplicates) {
    // The index leads a message only to the first text of its key, so the later text would
    // otherwise be reported as having no message. Only the mark is copied: the later text's place
    // in used stays null, and its source text stays.
    messaged[duplicate.table][duplicate.text] = messaged[duplicate.firstTable][duplicate.firstText];
  }
  for (size_t t = 0; t < tables.size(); ++t) {
    for (size_t i = 0; i < tables[t].texts.size(); ++i) {
      if (messaged[t][i] != 0) continue;
      const XalTableText& text = tables[t].texts[i];
      // This count takes in both texts without a message and, from checkMessage, messages with an
      // empty translation.
      ++result.counts[t].untranslated;
      XalTranslationFinding finding;
      // No line of the translation has it: the finding is the file's as a whole, and its note shows the text.
      finding.name = "untranslated";
      finding.where = catalog.name;
      finding.message = "\"" + text.key + "\" has no message: the source text stays";
      finding.noteWhere = xal::table_texts::spotOf(tables[t], text);
      finding.note = "the source text without a message is here";
      finding.table = t;
      add(&checking, std::move(finding));
    }
  }
  return result;
}

XalTranslationCheck check(const XalPoCatalog& catalog, const std::vector<XalTextTable>& tables) {
  // The index may end with this call: findings hold strings of their own, and used points into the
  // catalog.
  const XalTextIndex index = xal::table_texts::indexOf(tables);
  return check(catalog, tables, index);
}

std::string translatedBytes(const XalTextTable& table, const std::vector<const std::string*>& used) {
  const std::string_view bytes = table.bytes;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  // The offset after the last text replaced. The texts must come in the table's order and must not
  // overlap, or the piece copied before the next one would be wrong.
  uint64_t at = 0;
  for (size_t i = 0; i < table.texts.size(); ++i) {
    // A list shorter than the texts is allowed: the texts past its end keep their source.
    if (i >= used.size() || used[i] == nullptr) continue;
    const XalTableText& text = table.texts[i];
    // What lies between two replaced texts is copied unchanged, delimiters included, because a
    // text's end stands before its delimiter. For "1\tHello\n" with the text from 2 to 7 and the
    // translation "Salut!", this copies "1\t", then the translation goes in, and the tail adds
    // "\n".
    out.append(bytes.substr(at, text.start - at));
    out += *used[i];
    at = text.end;
  }
  // substr throws when its start is past the end, so the offset is held to the size. With nothing
  // replaced, this copies the whole table.
  out.append(bytes.substr(std::min<uint64_t>(at, bytes.size())));
  return out;
}

void print(FILE* out, const std::vector<XalTranslationFinding>& findings) {
  // The level is used as the index, so these words must follow the order of the level's enum, here
  // and in printJson.
  static const char* const kLevels[] = {"note", "warning", "error"};
  for (const XalTranslationFinding& finding : findings) {
    // A warning's name is the one -Wno- would take; an error cannot be turned off.
    const char* dash = finding.level == XAL_TRANSLATION_WARNING ? "-W" : "";
    std::fprintf(out, "%s: %s: %s [%s%s]\n", finding.where.c_str(), kLevels[finding.level], finding.message.c_str(),
                 dash, finding.name.c_str());
    // An empty note means that the finding has no second place to show.
    if (!finding.note.empty()) std::fprintf(out, "%s: note: %s\n", finding.noteWhere.c_str(), finding.note.c_str());
  }
}

void printJson(FILE* out, const std::vector<XalTranslationFinding>& findings) {
  static const char* const kLevels[] = {"note", "warning", "error"};
  for (const XalTranslationFinding& finding : findings) {
    // The object is left open here, since a note may still follow, and the brace printed at the
    // end closes it. The level's word goes in without escaping because it comes from the fixed
    // list above.
    std::string line = "{\"where\":" + xal::json_string::of(finding.where, kJsonDiagnostics) + ",\"severity\":\"" +
                       kLevels[finding.level] + "\",\"name\":" + xal::json_string::of(finding.name, kJsonDiagnostics) +
                       ",\"message\":" + xal::json_string::of(finding.message, kJsonDiagnostics);
    if (!finding.note.empty()) {
      line += ",\"note\":{\"where\":" + xal::json_string::of(finding.noteWhere, kJsonDiagnostics) +
              ",\"message\":" + xal::json_string::of(finding.note, kJsonDiagnostics) + "}";
    }
    std::fprintf(out, "%s}\n", line.c_str());
  }
}

}  // namespace xal::translation_check
