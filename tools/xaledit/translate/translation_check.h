// A translation held against the tables it translates: which messages are
// used (key and source text match, not fuzzy, the translation fits its
// record), which are not and why, and the tables' bytes with each used
// translation in place of its source text, ready for the compilers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/translate/po_catalog.h"
#include "tools/xaledit/translate/table_texts.h"

enum XalTranslationLevel : unsigned char {
  XAL_TRANSLATION_NOTE,
  XAL_TRANSLATION_WARNING,
  XAL_TRANSLATION_ERROR,
};

// One finding, where it is and the note at the table's line that goes with it.
struct XalTranslationFinding {
  XalTranslationLevel level = XAL_TRANSLATION_WARNING;
  std::string name;   // "stale-translation", "translation-too-long"
  std::string where;  // "fr.po:123:8", or the file alone ("fr.po") for a text that has no message
  XalPoSpot spot;     // its line and column in the PO file; line 0: it is the file's as a whole
  std::string message;
  std::string noteWhere;  // empty: no note
  std::string note;
  size_t table = SIZE_MAX;  // the table whose text it concerns; SIZE_MAX: none (an unknown key)
};

// How a table's texts stand in the translation.
struct XalTranslationCounts {
  size_t translated = 0;
  size_t fuzzy = 0;
  size_t stale = 0;         // the source text changed since it was translated
  size_t untranslated = 0;  // no translation, or no message at all
  size_t unknown = 0;       // messages of this kind of table whose key no entry has
  size_t refused = 0;       // translated, but the record cannot hold the translation
};

struct XalTranslationCheck {
  std::vector<XalTranslationFinding> findings;        // in the catalog's order, then texts without a message
  std::vector<XalTranslationCounts> counts;           // one per table
  std::vector<std::vector<const std::string*>> used;  // per table, per text: the translation used, or null
  unsigned errors = 0;
  unsigned warnings = 0;
};

// A warning a translation can give, for -W and -Wno-NAME.
struct XalTranslationWarning {
  std::string_view name;
  std::string_view description;
};

namespace xal::translation_check {

// Every warning a translation can give, in the order -W lists them.
std::span<const XalTranslationWarning> warnings();

// True when `name` is one of them.
bool isWarning(std::string_view name);

// The findings without the warnings named in `disabled`; the counts follow.
void dropDisabled(XalTranslationCheck* check, const std::vector<std::string>& disabled);

// Holds `catalog` against the texts of `tables`, found by `index` (the tables' own);
// its messages in `runs` runs side by side (0: by their number), whose result is that of one.
XalTranslationCheck check(const XalPoCatalog& catalog, const std::vector<XalTextTable>& tables,
                          const XalTextIndex& index, unsigned runs = 0);

// The same with the tables' index built here.
XalTranslationCheck check(const XalPoCatalog& catalog, const std::vector<XalTextTable>& tables);

// The bytes of `table` with each used translation in place of its source text.
std::string translatedBytes(const XalTextTable& table, const std::vector<const std::string*>& used);

// The findings in the GNU form ("fr.po:12:8: warning: ... [name]"), each note under its finding.
void print(FILE* out, const std::vector<XalTranslationFinding>& findings);

// One JSON object a line: file position, severity, name, message, and the note.
void printJson(FILE* out, const std::vector<XalTranslationFinding>& findings);

}  // namespace xal::translation_check
