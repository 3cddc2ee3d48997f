// A translation catalog as a PO file holds it: the header, then one message
// per text with its comments, flags and the translation, and the messages
// that an update made obsolete. The reader and the writer share this record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where a string of the file stands: its opening quote.
struct XalPoSpot {
  uint64_t line = 0;    // 1-based; 0 for a message that no file gave (a new one, or from a workbook)
  uint64_t column = 0;  // 1-based, in bytes
};

// One quoted piece of a string, as the file gives it: strings may run over
// several lines, each piece in its own quotes.
struct XalPoPiece {
  XalPoSpot spot;
  uint64_t decodedStart = 0;  // index in the decoded string of the piece's first byte
  uint64_t rawOffset = 0;     // offset in the file of the byte after the opening quote
};

struct XalPoMessage {
  std::vector<std::string> translatorComments;  // "# ..." lines, after the "# "
  std::vector<std::string> extractedComments;   // "#. ..." lines: what the tool tells the translator
  std::vector<std::string> references;          // "#: ..." entries: "talk.txt:12", "game.ods:talk!E12"
  std::vector<std::string> flags;               // "#, fuzzy, ..." words
  bool hasPreviousContext = false;
  std::string previousContext;  // "#| msgctxt": the key a fuzzy message had
  bool hasPreviousId = false;
  std::string previousId;  // "#| msgid": the source text it was translated from
  bool hasContext = false;
  std::string context;      // msgctxt: the text's key
  std::string id;           // msgid: the source text
  std::string translation;  // msgstr
  bool obsolete = false;    // "#~": no table has it any more
  XalPoSpot at;             // its msgid keyword, or its first line
  XalPoSpot translationAt;  // the opening quote of its msgstr
  std::vector<XalPoPiece> translationPieces;
  std::string keyCell;          // a workbook's message: where its key stands ("fr.xlsx:translations!A7")
  std::string translationCell;  // and its translation
};

struct XalPoCatalog {
  std::string name;                    // the file, as messages name it
  bool hasHeader = false;              // the message whose msgid is empty and that has no msgctxt
  XalPoMessage header;                 // its msgstr is "Name: value\n" lines
  std::vector<XalPoMessage> messages;  // in the file's order, obsolete ones included
  std::string_view text;               // the file's bytes as read (in UTF-8), for columns inside strings
  std::shared_ptr<const void> holder;  // what keeps `text`: the file mapped, or its bytes converted
};

namespace xal::po_catalog {

bool isFuzzy(const XalPoMessage& message);
void setFuzzy(XalPoMessage* message, bool fuzzy);

// The value of a header line ("Content-Type"), without its line end; empty when absent.
std::string headerField(const XalPoMessage& header, const std::string& name);

// The header with that line's value replaced, or the line added at the end.
void setHeaderField(XalPoMessage* header, const std::string& name, const std::string& value);

// The spot in the file of byte `index` of the message's translation (its
// piece's line, the column of that byte); the msgstr's own spot when the
// catalog holds no text to count in.
XalPoSpot spotInTranslation(const XalPoCatalog& catalog, const XalPoMessage& message, uint64_t index);

// "fr.po:123:8" for a spot of the message (its workbook cell, for a message
// read from a workbook); `translation` tells which of its cells.
std::string placeOf(const XalPoCatalog& catalog, const XalPoMessage& message, XalPoSpot spot, bool translation);

}  // namespace xal::po_catalog
