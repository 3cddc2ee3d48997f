// The translatable texts of a table, as its compiler's own parse reads them:
// each text's key, its bytes, where it stands in the table and, for a line
// of talk, who speaks it. Only the entries that the compiler keeps count.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/table_description.h"
#include "tools/xaledit/findings/spot_name.h"

// One table to read texts from: a file, or bytes a sheet was converted to.
struct XalTextSource {
  std::string name;  // "talk.txt", "game.ods:talk": the table in messages
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  std::shared_ptr<const std::string> bytes;  // when null, the file `name` is read
  XalSpotNamer spots;                        // a sheet's table: references name its cells
};

struct XalTableText {
  std::string key;
  std::string_view text;    // as the compiler stores it: in the table's bytes, or kept by its table
  uint64_t start = 0;       // raw offset of its first byte in the table
  uint64_t end = 0;         // raw offset after its last byte (its delimiter not included)
  uint64_t line = 0;        // 1-based line of `start`
  uint64_t column = 0;      // 1-based byte column of `start`
  uint8_t field = 0;        // its index among the table's described fields
  uint32_t identifier = 0;  // the entry's, as its record holds it
  bool hasSpeaker = false;  // the entry has a reference: who says a line of talk
  uint32_t speaker = 0;
};

struct XalTextTable {
  XalTextTable() = default;
  XalTextTable(XalTextTable&&) = default;
  XalTextTable& operator=(XalTextTable&&) = default;
  XalTextTable(const XalTextTable&) = delete;  // its texts are views into what it holds
  XalTextTable& operator=(const XalTextTable&) = delete;

  XalTextSource source;
  const XalTableDescription* description = nullptr;
  std::string_view bytes;              // the table's bytes as read: the source's, or its file mapped
  std::shared_ptr<const void> holder;  // what keeps them
  std::vector<XalTableText> texts;     // in the table's order
  std::deque<std::string> keptTexts;   // the texts that the compiler gave other than as the table's bytes
  bool readable = false;
  bool parsed = false;  // the compiler read it to its end (false: it stops on the table)
  std::string why;      // why it is not readable, or where the compiler stopped
};

// A text whose key an earlier text has: the later one, and the first.
struct XalDuplicateKey {
  size_t table = 0;
  size_t text = 0;
  size_t firstTable = 0;
  size_t firstText = 0;
};

// Where a text stands among the tables read together.
struct XalTextAt {
  size_t table = 0;
  size_t text = 0;
};

// The texts of tables by key, built once: each key's first text, and every later text that repeats a key.
struct XalTextIndex {
  std::unordered_map<std::string_view, XalTextAt> byKey;  // views into the texts' keys
  std::vector<XalDuplicateKey> duplicates;
};

namespace xal::table_texts {

// Reads the table's bytes and hears its parse. Empty texts have nothing to translate and are left out.
XalTextTable collect(const XalTextSource& source);

// Where a text stands, for messages and references: "talk.txt:12", or the cell "game.ods:talk!E12".
std::string placeOf(const XalTextTable& table, const XalTableText& text);

// The same with its column, for diagnostics: "talk.txt:12:17", "game.ods:talk!E12".
std::string spotOf(const XalTextTable& table, const XalTableText& text);

// The index of the texts of `tables`, which must outlive it.
XalTextIndex indexOf(const std::vector<XalTextTable>& tables);

// Every text whose key came before, across all of `tables`, in their order.
std::vector<XalDuplicateKey> duplicateKeys(const std::vector<XalTextTable>& tables);

}  // namespace xal::table_texts
