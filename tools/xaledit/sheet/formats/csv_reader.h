// CSV and TSV exports (RFC 4180 quoting), in any of the encodings that
// spreadsheet programs save them in, read into one sheet of text cells.
#pragma once

#include <string>
#include <string_view>

#include "tools/xaledit/platform/file_view.h"
#include "tools/xaledit/sheet/sheet.h"

namespace xal::csv_reader {

// The delimiter of a CSV export: the one of ',', ';' and tab that occurs most
// often outside quotes in its first record (',' when none does).
char guessDelimiter(std::string_view text);

// Reads `bytes` (any encoding that xal::text_encoding detects) as records of
// `delimiter`-separated fields into `sheet`; on a fault, why in `error`.
XalSheetResult read(std::string_view bytes, char delimiter, XalSheet* sheet, std::string* error);

// The same, each cell handed to `sink` as it is read (one sheet, named "");
// the pages of `mapped` (the file `bytes` are, when given) handed back as
// they are passed.
XalSheetResult readInto(std::string_view bytes, char delimiter, const XalSheetSink& sink, std::string* error,
                        const XalFileView* mapped = nullptr);

}  // namespace xal::csv_reader
