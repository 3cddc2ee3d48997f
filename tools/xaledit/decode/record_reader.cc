// Record files read back through the game's record library, taking every
// identifier a compiler writes (the library's XAL_ANY_CLASS), so that decode,
// diff and build's guards accept exactly the files a source table can give.
#include "tools/xaledit/decode/record_reader.h"

#include "tools/registry/table_registry.h"

namespace xal::record_reader {

namespace {

// Numbers are copied, but each text stays a view of the bytes the library pointed to, so the
// result must not be used after those bytes are gone.
XalDecodedRecord decodedOf(const xal_record& read, XalTableKind kind) {
  XalDecodedRecord record;
  record.kind = kind;
  record.number = read.number;
  record.offset = read.offset;
  record.size = read.size;
  record.identifier = read.identifier;
  record.wordCount = read.word_count;
  for (unsigned i = 0; i < read.word_count; ++i) record.words[i] = read.words[i];
  record.textCount = read.text_count;
  for (unsigned i = 0; i < read.text_count; ++i) {
    record.texts[i] = XalDecodedText{read.texts[i].offset, std::string_view(read.texts[i].bytes, read.texts[i].length)};
  }
  // Only the list's place and length are kept; location() fetches the words on demand, so a list
  // of any length fits a record of fixed size.
  record.locationsOffset = read.list_offset;
  record.locationCount = read.list_count;
  return record;
}

}  // namespace

const xal_layout* layoutOf(XalTableKind kind) {
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  return table != nullptr ? xal_layout_of(table->description->classBits) : nullptr;
}

uint32_t wordAt(std::string_view file, uint64_t offset) {
  // Going byte by byte makes the result independent of the host's byte order and of alignment: 01
  // 02 00 80 gives 0x80000201. Unsigned bytes keep the 0x80 from spreading its sign over the upper
  // bits.
  const auto* b = reinterpret_cast<const unsigned char*>(file.data() + offset);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

uint32_t location(std::string_view file, const XalDecodedRecord& record, uint64_t index) {
  // Nothing checks `index` here; callers keep it below locationCount. With the list at offset 40,
  // index 2 reads bytes 48 to 51.
  return wordAt(file, record.locationsOffset + 4 * index);
}

const xal_text_rule* textRules(XalTableKind kind, unsigned* count) {
  const xal_layout* layout = layoutOf(kind);
  *count = layout != nullptr ? layout->text_count : 0;
  return layout != nullptr ? layout->texts : nullptr;
}

std::string_view wordName(XalTableKind kind, unsigned index) {
  const xal_layout* layout = layoutOf(kind);
  return layout != nullptr && index < layout->word_count ? layout->word_names[index] : "word";
}

std::string_view listName(XalTableKind kind) {
  const xal_layout* layout = layoutOf(kind);
  // The null test on the name matters, because a string_view must not be built from a null
  // pointer.
  return layout != nullptr && layout->list_name != nullptr ? layout->list_name : "";
}

XalRecordRead read(std::string_view file, uint64_t offset, XalTableKind kind, uint64_t number, XalDecodedRecord* record,
                   XalDecodeFault* fault) {
  const xal_layout* layout = layoutOf(kind);
  // An offset equal to the file's size is the normal end, and covers the empty file. A kind
  // without a layout also reads as the end, not as a fault.
  if (layout == nullptr || offset >= file.size()) return XAL_RECORD_NONE;
  xal_record read;
  xal_fault found;
  const int result = xal_record_read(layout->kind, file.data(), file.size(), static_cast<size_t>(offset),
                                     static_cast<size_t>(number), XAL_ANY_CLASS, &read, &found);
  if (result == XAL_END) return XAL_RECORD_NONE;
  if (result != XAL_OK) {
    // `fault` is written only on this path, and `record` is left as it was; recordOffset is where
    // the record starts, while offset is the byte at fault inside the file.
    fault->recordNumber = found.record_number;
    fault->recordOffset = found.record_offset;
    fault->offset = found.offset;
    fault->what = found.message;
    return XAL_RECORD_FAULT;
  }
  *record = decodedOf(read, kind);
  return XAL_RECORD_READ;
}

}  // namespace xal::record_reader
