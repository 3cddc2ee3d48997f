// Fuzz target: the input as a PO file. Nothing may crash or read past the
// input; read in parts side by side it gives what one pass gives, catalog or
// error; a file that reads is written and reads back to the same catalog,
// which writes the same bytes again, and so does its translators' sheet; every
// spot inside a translation lies within the file.
#include <string>
#include <string_view>

#include "fuzz/harness.h"
#include "tools/xaledit/translate/po_reader.h"
#include "tools/xaledit/translate/po_writer.h"
#include "tools/xaledit/translate/translation_file.h"

namespace {

// A message the sheet cannot tell apart from others: an empty key, or an empty previous text.
bool sheetHolds(const XalPoCatalog& catalog) {
  for (const XalPoMessage& message : catalog.messages) {
    if ((message.hasContext && message.context.empty()) || (message.hasPreviousId && message.previousId.empty()) ||
        (message.hasPreviousContext && message.previousContext.empty()) ||
        (!message.hasContext && message.id.empty())) {
      return false;
    }
  }
  return !catalog.hasHeader || (!catalog.header.hasPreviousId && !catalog.header.hasPreviousContext);
}

void checkSpots(const XalPoCatalog& catalog, std::string_view input) {
  uint64_t lines = 1;
  for (const char c : catalog.text) lines += c == '\n';
  for (const XalPoMessage& message : catalog.messages) {
    const size_t most = message.translation.size() < 64 ? message.translation.size() : 64;
    for (size_t i = 0; i < most; ++i) {
      const XalPoSpot spot = xal::po_catalog::spotInTranslation(catalog, message, i);
      if (spot.line == 0 || spot.line > lines) {
        xal::fuzz::fail("a spot in a translation outside the file", xal::fuzz::hexDump(input));
      }
    }
  }
}

// The spots a reader of the catalog sees, beside its bytes.
std::string spotsOf(const XalPoCatalog& catalog) {
  std::string out;
  for (const XalPoMessage& message : catalog.messages) {
    out += std::to_string(message.at.line) + ":" + std::to_string(message.at.column) + "/" +
           std::to_string(message.translationAt.line) + ":" + std::to_string(message.translationAt.column);
    for (const XalPoPiece& piece : message.translationPieces) {
      out += " " + std::to_string(piece.spot.line) + ":" + std::to_string(piece.spot.column) + "@" +
             std::to_string(piece.rawOffset);
    }
    out += "\n";
  }
  return out;
}

void checkParts(std::string_view input, XalPoResult once, const XalPoCatalog& catalog, const XalPoError& error) {
  for (const unsigned parts : {2u, 5u}) {
    XalPoCatalog inParts;
    XalPoError partsError;
    const XalPoResult result = xal::po_reader::read(input, "fuzz.po", &inParts, &partsError, XalPoReading{true, parts});
    if (result != once ||
        (once != XAL_PO_OK && (partsError.message != error.message || partsError.spot.line != error.spot.line ||
                               partsError.spot.column != error.spot.column))) {
      xal::fuzz::fail("a file read in parts fails otherwise than in one pass", xal::fuzz::hexDump(input));
    }
    if (once == XAL_PO_OK &&
        (xal::po_writer::write(inParts) != xal::po_writer::write(catalog) || spotsOf(inParts) != spotsOf(catalog))) {
      xal::fuzz::fail("a file read in parts gives another catalog than one pass", xal::fuzz::hexDump(input));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  XalPoCatalog catalog;
  XalPoError error;
  const XalPoResult once = xal::po_reader::read(input, "fuzz.po", &catalog, &error, XalPoReading{true, 1});
  checkParts(input, once, catalog, error);
  if (once != XAL_PO_OK) return 0;
  checkSpots(catalog, input);
  const std::string written = xal::po_writer::write(catalog);
  XalPoCatalog back;
  if (xal::po_reader::read(written, "fuzz.po", &back, &error) != XAL_PO_OK) {
    xal::fuzz::fail("a written catalog does not read back: " + error.message, xal::fuzz::hexDump(input));
  }
  if (xal::po_writer::write(back) != written) {
    xal::fuzz::fail("a catalog read back writes other bytes", xal::fuzz::hexDump(input));
  }
  if (!sheetHolds(back)) return 0;
  XalPoCatalog fromSheet;
  if (xal::translation_file::catalogOf(xal::translation_file::sheetOf(back), "fuzz.xlsx", &fromSheet, &error) !=
          XAL_PO_OK ||
      xal::po_writer::write(fromSheet) != written) {
    xal::fuzz::fail("a catalog does not come back from its sheet", xal::fuzz::hexDump(input));
  }
  return 0;
}
