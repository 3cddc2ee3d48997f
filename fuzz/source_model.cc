// The source model: text conventions, fields and identifier lists.
#include "fuzz/source_model.h"

#include "core/identifier.h"

namespace xal::fuzz {

namespace line {

// Whole lines are compared, line feed included. The lengths 79 and 99998 are kShortCapacity and
// kLongCapacity less the NUL.
bool isFailureLine(std::string_view text) {
  static constexpr std::string_view kLines[] = {
      "Failed to open the file\n",
      kRecordAlloc,
      kNameAlloc,
      kDescAlloc,
      kDetailsAlloc,
      kDataAlloc,
      kFirstLocationAlloc,
      kFirstAttachedAlloc,
      kListNodeAlloc,
      kBadDeathNumber,
      kEndedEarly,
      "the file could not be read\n",
      "a field is longer than 79 characters\n",
      "a field is longer than 99998 characters\n",
  };
  for (std::string_view known : kLines) {
    if (text == known) return true;
  }
  return false;
}

}  // namespace line

// The cut at 0x1A comes first, so a carriage return right before it stays even if a line feed
// follows the 0x1A. Only the return directly before a line feed goes: "a\r\r\nb" becomes "a\r\nb".
std::string sourceText(std::string_view raw) {
  const size_t stop = raw.find('\x1a');
  if (stop != std::string_view::npos) raw = raw.substr(0, stop);
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

std::string fieldFailureLine(FieldStatus status, size_t capacity) {
  switch (status) {
    case FieldStatus::kEnded:
      return std::string(line::kEndedEarly);
    case FieldStatus::kTooLong:
      return "a field is longer than " + std::to_string(capacity - 1) + " characters\n";
    case FieldStatus::kOk:
    case FieldStatus::kSentinel:
      break;
  }
  return {};
}

namespace {

std::string upToNul(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

}  // namespace

// `capacity` must be at least 1. With 80, a field of 79 characters and its delimiter fits, while
// one of 80 is too long.
FieldRead ModelRun::readField(size_t capacity, char delimiter) {
  const size_t room = capacity - 1;
  const std::string_view rest = std::string_view(text).substr(pos < text.size() ? pos : text.size());
  const size_t at = rest.find(delimiter);
  if (at != std::string_view::npos && at <= room) {
    // The position moves by the raw length, before the cut at a NUL, so characters behind a NUL
    // are consumed though they are missing from the text.
    pos += at + 1;
    std::string field = upToNul(rest.substr(0, at));
    const FieldStatus status = field == "END OF FILE" ? FieldStatus::kSentinel : FieldStatus::kOk;
    return {status, std::move(field)};
  }
  // Without a delimiter, a rest that fits counts as ended, even when it spells END OF FILE; a
  // longer rest falls through to the too-long case.
  if (at == std::string_view::npos && rest.size() <= room) {
    pos = text.size();
    return {FieldStatus::kEnded, upToNul(rest)};
  }
  // Too long: the buffer is filled and the rest of the field stays unread.
  pos += room;
  return {FieldStatus::kTooLong, upToNul(rest.substr(0, room))};
}

// An item is closed by a comma, and only then is the end character looked for: "5,7,\nX" with a
// line feed gives 5 and 7 and leaves the position at X. In "5\n7," the line feed is part of the
// field.
bool readList(ModelRun* run, char endCharacter, std::vector<uint32_t>* identifiers) {
  for (;;) {
    // Allocating comes before reading, so a failure leaves the item's text unread, and the
    // sentinel costs an allocation too.
    if (!run->allocate()) {
      run->console += line::kListNodeAlloc;
      return false;
    }
    FieldRead item = run->readField(kShortCapacity, ',');
    if (item.status == FieldStatus::kSentinel) {
      run->console += line::kBreak;
      return true;
    }
    if (item.status != FieldStatus::kOk) {
      run->console += fieldFailureLine(item.status, kShortCapacity);
      return false;
    }
    identifiers->push_back(xal::identifier::fromField(item.text.data()));
    // The identifier is already in the list when the text ends here, so "5," yields 5 and false.
    // This test also keeps the index below within the text.
    if (run->atEnd()) {
      run->console += line::kEndedEarly;
      return false;
    }
    if (run->text[run->pos] == endCharacter) {
      ++run->pos;
      return true;
    }
  }
}

}  // namespace xal::fuzz
