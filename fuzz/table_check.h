// The checks of a whole compiler run: the record file cut back into records
// by its table's layout, the console's verdict and failure line, and both
// compared with what the source model says the run must give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tables.h"

namespace xal::fuzz {

// The tables, their names and programs come from the tests' own list, which,
// like this oracle, is written out rather than taken from the code under test.
using Table = xaltest::Table;
using xaltest::compilerOf;
using xaltest::tableName;

// Console text with the node addresses of the character echo left open:
// each address is 8 to 16 upper-case hex digits.
class ConsolePattern {
 public:
  void literal(std::string_view text);
  void address();
  // Empty when `actual` matches, else where and how it differs.
  std::string mismatch(std::string_view actual) const;

 private:
  struct Piece {
    bool address;
    std::string text;
  };
  std::vector<Piece> pieces_;
};

// One record cut from a record file: its words and texts in layout order.
struct LaidOutRecord {
  std::vector<uint32_t> words;
  std::vector<std::string> texts;
  std::vector<uint32_t> locations;  // character records: the identifiers before the zero word
};

// Cuts `bytes` into whole records of the table's layout; false, with the
// reason, when the bytes are not whole records.
bool cutRecords(Table table, std::string_view bytes, std::vector<LaidOutRecord>* records, std::string* why);

// A fuzz input for a table: a source, and how the run goes. An input that
// starts with 0xFF names the allocation that fails in its second byte (0 for
// the head record, 1 for the next one, ...); one that starts with 0xFE has the
// record file written over the source file. The source follows.
struct TableInput {
  uint64_t failAt = 0;
  bool recordOverSource = false;
  std::string_view source;
};

TableInput splitTableInput(const uint8_t* data, size_t size);

struct TableOutcome {
  std::string console;
  bool recordFileExists = false;
  std::string records;
};

// Aborts with a clear message when the outcome breaks a rule of the run.
void checkTableRun(Table table, const TableInput& input, const TableOutcome& outcome);

}  // namespace xal::fuzz
