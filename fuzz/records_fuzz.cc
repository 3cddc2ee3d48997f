// Fuzz target: the record library on arbitrary bytes, the first byte choosing
// the table and whether identifiers of any class are taken. Nothing may crash
// or read outside the bytes; checking, opening in the library's memory and
// in the caller's agree on the verdict and the fault, and so does reading one
// record at a time; and an opened table's records tile the file, each found
// again by its identifier.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "xal/records.h"

namespace {

constexpr uint32_t kKinds[] = {XAL_KIND_CHARACTER, XAL_KIND_TALK, XAL_KIND_CLUE, XAL_KIND_COMMAND, XAL_KIND_DEATH};

bool sameFault(const xal_fault& a, const xal_fault& b) {
  return a.record_number == b.record_number && a.record_offset == b.record_offset && a.offset == b.offset &&
         std::strcmp(a.message, b.message) == 0;
}

void checkFault(const xal_fault& fault, size_t size, const std::string& bytes) {
  if (fault.record_number == 0 || fault.record_offset > fault.offset || fault.offset > size || fault.message[0] == 0) {
    xal::fuzz::fail("a fault that names no byte of the file", xal::fuzz::hexDump(bytes));
  }
}

void checkRecords(const xal_table& table, const std::string& bytes) {
  size_t offset = 0;
  for (size_t i = 0; i < table.count; ++i) {
    xal_record record;
    xal_table_record(&table, i, &record);
    if (record.offset != offset || record.size == 0 || record.number != i + 1) {
      xal::fuzz::fail("the records do not follow one another", xal::fuzz::hexDump(bytes));
    }
    for (unsigned t = 0; t < record.text_count; ++t) {
      const xal_text& text = record.texts[t];
      if (text.offset + text.length >= bytes.size() || text.bytes[text.length] != '\0' ||
          std::memchr(text.bytes, 0, text.length) != nullptr) {
        xal::fuzz::fail("a text that its 0x00 does not end inside the file", xal::fuzz::hexDump(bytes));
      }
    }
    size_t found = 0;
    if (xal_table_find(&table, record.identifier, &found) != XAL_OK || found > i) {
      xal::fuzz::fail("a record not found as the first of its identifier", xal::fuzz::hexDump(bytes));
    }
    xal_record first;
    xal_table_record(&table, found, &first);
    if (first.identifier != record.identifier) xal::fuzz::fail("a lookup found another identifier");
    offset += record.size;
  }
  if (offset != bytes.size()) xal::fuzz::fail("bytes after the last record", xal::fuzz::hexDump(bytes));
  for (size_t p = 1; p < table.count; ++p) {
    if (table.sorted[p - 1].identifier > table.sorted[p].identifier ||
        (table.sorted[p - 1].identifier == table.sorted[p].identifier &&
         table.sorted[p - 1].index > table.sorted[p].index)) {
      xal::fuzz::fail("the records are not in identifier order", xal::fuzz::hexDump(bytes));
    }
  }
}

// The verdict of reading one record after another, and its fault or count.
int readRecordByRecord(uint32_t kind, const std::vector<char>& bytes, unsigned flags, size_t* count, xal_fault* fault) {
  size_t offset = 0;
  for (*count = 0;; ++*count) {
    xal_record record;
    const int result = xal_record_read(kind, bytes.data(), bytes.size(), offset, *count + 1, flags, &record, fault);
    if (result == XAL_END) return XAL_OK;
    if (result != XAL_OK) return result;
    offset += record.size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t kind = kKinds[data[0] % 5];
  const unsigned flags = data[0] & 0x80 ? XAL_ANY_CLASS : 0;
  // A copy of exactly the file's bytes, so that a read past them is caught.
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<char> exact(bytes.begin(), bytes.end());
  size_t count = 0;
  xal_fault checked;
  const int verdict = xal_records_check(kind, exact.data(), exact.size(), flags, &count, &checked);
  size_t readCount = 0;
  xal_fault read;
  if (readRecordByRecord(kind, exact, flags, &readCount, &read) != verdict || readCount != count ||
      (verdict == XAL_BAD_FILE && !sameFault(checked, read))) {
    xal::fuzz::fail("checking the file and reading it record by record disagree", xal::fuzz::hexDump(bytes));
  }
  xal_table table;
  xal_fault opened;
  if (xal_table_open(&table, kind, exact.data(), exact.size(), flags, &opened) != verdict) {
    xal::fuzz::fail("checking and opening disagree", xal::fuzz::hexDump(bytes));
  }
  if (verdict == XAL_OK) {
    if (table.count != count) xal::fuzz::fail("checking and opening count differently", xal::fuzz::hexDump(bytes));
    checkRecords(table, bytes);
    xal_table_close(&table);
    std::vector<size_t> memory(xal_table_memory(count) / sizeof(size_t) + 1);
    xal_table given;
    if (xal_table_open_in(&given, kind, exact.data(), exact.size(), flags, memory.data(),
                          memory.size() * sizeof(size_t), &opened) != XAL_OK) {
      xal::fuzz::fail("the caller's memory did not hold the index", xal::fuzz::hexDump(bytes));
    }
    checkRecords(given, bytes);
    return 0;
  }
  if (verdict != XAL_BAD_FILE) xal::fuzz::fail("a verdict that is neither a table nor a fault");
  if (!sameFault(checked, opened))
    xal::fuzz::fail("checking and opening name different faults", xal::fuzz::hexDump(bytes));
  checkFault(checked, exact.size(), bytes);
  return 0;
}
