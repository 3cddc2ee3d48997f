// Fuzz target: the field reader, read field after field and held against the
// source model. A source in memory is read in small blocks, which put fields,
// carriage returns and 0x1A bytes across block boundaries; a source file is
// read as the parsers read it, mapped in place where it can be, with every
// other field read the way long texts are kept. The buffer is a heap block of
// exactly its capacity, so a write past it is caught.
//
// The first input byte picks the reading; the source follows.
//   bits 0-1  delimiter: tab, line feed, comma, or the three in turn
//   bits 2-4  block size of a source in memory; 7 for a source file
//   bits 5-7  capacity of the field buffer
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/field_reader.h"
#include "core/source_stream.h"
#include "fuzz/harness.h"
#include "fuzz/source_model.h"

namespace {

using xal::fuzz::FieldStatus;

constexpr char kDelimiters[] = {'\t', '\n', ','};
constexpr size_t kBlockSizes[] = {1, 2, 3, 5, 8, 13, 64};
constexpr size_t kSourceFile = 7;
constexpr size_t kCapacities[] = {
    xal::field_reader::kShortCapacity, xal::field_reader::kLongCapacity, 1, 2, 11, 12, 13, 4096};

FieldStatus statusOf(XalFieldResult result) {
  switch (result) {
    case XAL_FIELD_OK:
      return FieldStatus::kOk;
    case XAL_FIELD_SENTINEL:
      return FieldStatus::kSentinel;
    case XAL_FIELD_ENDED:
      return FieldStatus::kEnded;
    case XAL_FIELD_TOO_LONG:
      return FieldStatus::kTooLong;
    case XAL_FIELD_UNREADABLE:
      break;
  }
  xal::fuzz::fail("a source in memory was reported unreadable");
}

const char* statusName(FieldStatus status) {
  switch (status) {
    case FieldStatus::kOk:
      return "ok";
    case FieldStatus::kSentinel:
      return "sentinel";
    case FieldStatus::kEnded:
      return "ended";
    case FieldStatus::kTooLong:
      return "too long";
  }
  return "?";
}

struct Reading {
  std::string_view raw;
  size_t block;  // index into kBlockSizes, or kSourceFile
  size_t capacity;
  int mode;
  size_t fieldIndex = 0;

  bool fromFile() const { return block == kSourceFile; }
  // Every other field of a source file is read as a kept text.
  bool keepsText() const { return fromFile() && fieldIndex % 2 == 1; }

  [[noreturn]] void fail(std::string_view what, const std::string& details) const {
    const std::string how = fromFile() ? std::string(keepsText() ? "source file, kept text" : "source file")
                                       : "block size " + std::to_string(kBlockSizes[block]);
    xal::fuzz::fail(what, details + "\nfield " + std::to_string(fieldIndex) + ", " + how + ", capacity " +
                              std::to_string(capacity) + ", delimiter mode " + std::to_string(mode) + "\nsource:\n" +
                              xal::fuzz::hexDump(raw));
  }
};

// The characters left in `source`, read one by one.
std::string drain(XalSource* source) {
  std::string rest;
  while (xal::source_stream::peek(source) >= 0) rest += *source->pos++;
  return rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Reading r{std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
            static_cast<size_t>((data[0] >> 2) & 7), kCapacities[(data[0] >> 5) & 7], data[0] & 3};

  XalSource source;
  xal::source_stream::OpenResult opened;
  if (r.fromFile()) {
    xal::fuzz::writeSource(r.raw);
    opened = xal::source_stream::openFile(&source, xal::fuzz::sourcePath());
  } else {
    opened = xal::source_stream::openMemory(&source, r.raw.data(), r.raw.size(), kBlockSizes[r.block]);
  }
  if (opened != xal::source_stream::OPEN_OK) xal::fuzz::fail("the source could not be opened");
  xal::fuzz::ModelRun model;
  model.text = xal::fuzz::sourceText(r.raw);
  std::unique_ptr<char[]> buffer(new char[r.capacity]);  // left uninitialized: the reader owes every byte it uses
  XalField field{buffer.get(), r.capacity, 0};

  for (;; ++r.fieldIndex) {
    const char delimiter = kDelimiters[r.mode == 3 ? r.fieldIndex % 3 : static_cast<size_t>(r.mode)];
    const size_t before = model.pos;
    const xal::fuzz::FieldRead want = model.readField(r.capacity, delimiter);
    XalText kept{nullptr, 0};
    bool inPlace = false;
    const FieldStatus got =
        statusOf(r.keepsText() ? xal::field_reader::readText(&field, &source, delimiter, &kept, &inPlace)
                               : fnXalEditGetField(&field, &source, delimiter));

    if (got != want.status) {
      r.fail("the field reader's result differs from the model's",
             std::string("expected ") + statusName(want.status) + ", got " + statusName(got));
    }
    // A kept text that cannot be read ends its parse: neither its text nor
    // the place in the source counts any more.
    if (r.keepsText() && (got == FieldStatus::kEnded || got == FieldStatus::kTooLong)) {
      xal::source_stream::close(&source);
      return 0;
    }
    if (!inPlace && (field.length >= r.capacity || field.text[field.length] != '\0' ||
                     std::memchr(field.text, '\0', field.length) != nullptr)) {
      r.fail("the field's length does not match its text", "length " + std::to_string(field.length));
    }
    const std::string_view text =
        r.keepsText() ? std::string_view(kept.bytes, kept.length) : std::string_view(field.text, field.length);
    if (r.keepsText() && !inPlace && (kept.bytes != field.text || kept.length != field.length)) {
      r.fail("a kept text read through the buffer is not the buffer's text", "");
    }
    if (text != want.text) {
      r.fail("the field's text differs from the model's", xal::fuzz::describeDifference(want.text, text));
    }
    const int next = xal::source_stream::peek(&source);
    const int wantNext = model.atEnd() ? -1 : static_cast<unsigned char>(model.text[model.pos]);
    if (next != wantNext) {
      r.fail("the reader does not stand where the model does after the field",
             "next character " + std::to_string(next) + ", expected " + std::to_string(wantNext));
    }
    // A field that fills a buffer with no room does not move on; nor does the end.
    if (model.pos == before) break;
  }
  const std::string rest = drain(&source);
  if (rest != std::string_view(model.text).substr(model.pos)) {
    r.fail("the rest of the source differs from the model's",
           xal::fuzz::describeDifference(std::string_view(model.text).substr(model.pos), rest));
  }
  xal::source_stream::close(&source);
  return 0;
}
