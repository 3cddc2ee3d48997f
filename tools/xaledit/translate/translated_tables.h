// A language's tables for build and check: the translation read, its
// messages held against the tables' texts, and each table's bytes with the
// translations in place, which the compilers then read as they read a file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/translate/po_catalog.h"
#include "tools/xaledit/translate/po_reader.h"
#include "tools/xaledit/translate/table_texts.h"
#include "tools/xaledit/translate/translation_check.h"

struct XalTranslationRun {
  std::string path;  // the translation's file
  XalPoCatalog catalog;
  std::vector<XalTextTable> tables;  // one per source, in their order
  XalTextIndex index;                // of the tables' texts
  XalTranslationCheck check;
  bool read = false;        // the translation was read; else `readError` says why not
  bool unreadable = false;  // the translation could not be read at all
  XalPoError readError;
};

namespace xal::translated_tables {

// Reads the translation at `path` (a PO file, a translators' workbook or CSV)
// and holds it against `sources`; every finding, and why a file cannot be
// read, goes to `out` (one JSON object a line with `json`; nothing when null). False when the
// translation cannot be read, or is malformed (its error is printed).
// Warnings named in `disabled` (-Wno-NAME) are neither printed nor counted.
bool prepare(const std::string& path, const std::vector<XalTextSource>& sources, bool json,
             const std::vector<std::string>& disabled, FILE* out, XalTranslationRun* run);

// prepare with nothing printed: the translation is read while the tables'
// texts are heard, so that it can run beside the tables' own check.
bool load(const std::string& path, const std::vector<XalTextSource>& sources, const std::vector<std::string>& disabled,
          XalTranslationRun* run);

// What load found, printed as prepare prints it: why the translation cannot be read, or every finding.
void report(const XalTranslationRun& run, bool json, FILE* out);

// A PO file's bytes (a document being edited) held against `sources`, nothing
// printed; false with the reader's error when it is malformed.
bool holdText(std::string_view text, const std::string& name, const std::vector<XalTextSource>& sources,
              XalTranslationRun* run, XalPoError* error);

// True when the translation stops table `table`: an error in one of its
// texts, an error of the translation as a whole, or under `werror` a warning.
bool stops(const XalTranslationRun& run, size_t table, bool werror);

// The table's bytes with every translation that may be used in place.
std::string bytesOf(const XalTranslationRun& run, size_t table);

// Prints a reader's error: "fr.po:12:8: error: ..." (the file alone when it has no line).
void printReadError(FILE* out, const std::string& name, const XalPoError& error);

}  // namespace xal::translated_tables
