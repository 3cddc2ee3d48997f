// A translation as a file: a PO file, or the translators' workbook (.xlsx,
// .ods) or CSV that holds the same catalog, one row per text. Whichever it
// is, it reads into a catalog and a catalog writes back to it without loss.
#pragma once

#include <string>
#include <string_view>

#include "tools/xaledit/sheet/sheet.h"
#include "tools/xaledit/translate/po_catalog.h"
#include "tools/xaledit/translate/po_reader.h"

namespace xal::translation_file {

// The name of the one sheet a translators' workbook holds.
inline constexpr char kSheetName[] = "translations";

// True when `path` names a workbook or CSV by its name, rather than a PO file.
bool isSheet(const std::string& path);

// Reads the translation at `path`, whichever its kind.
XalPoResult read(const std::string& path, XalPoCatalog* catalog, XalPoError* error, const XalPoReading& reading = {});

// The catalog as the file `path` holds it, by its name's kind; false with the reason.
bool write(const std::string& path, const XalPoCatalog& catalog, std::string* error);

// Puts `bytes` down at `path` as the other writing commands put their files:
// a file that holds them already is not touched (`changed` false), a folder or
// a device is refused, a symbolic link is written through, hard links, owner
// and mode stay, and a file that another program wrote meanwhile is left as
// it is. False with the reason.
bool put(const std::string& path, std::string_view bytes, bool* changed, std::string* error);

// The catalog as a sheet: a row of column names, the header's row, then a row per message.
XalSheet sheetOf(const XalPoCatalog& catalog);

// A sheet of that form back to a catalog; `file` names its cells in errors.
XalPoResult catalogOf(const XalSheet& sheet, const std::string& file, XalPoCatalog* catalog, XalPoError* error);

}  // namespace xal::translation_file
