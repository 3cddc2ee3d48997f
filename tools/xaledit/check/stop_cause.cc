// The causes behind a compile's stop, from the text of the field it stopped in.
#include "tools/xaledit/check/stop_cause.h"

#include "core/field_reader.h"

namespace xal::stop_cause {

namespace {

constexpr std::string_view kSentinel = xal::field_reader::kSentinel;  // the closing line's first field

// "END OF FILE" followed by a line end where its tab belongs.
bool holdsSentinelWithoutTab(std::string_view text) {
  for (size_t at = text.find(kSentinel); at != std::string_view::npos; at = text.find(kSentinel, at + 1)) {
    const std::string_view after = text.substr(at + kSentinel.size());
    if (after.empty() || after.front() == '\n' || after.front() == '\r') return true;
  }
  return false;
}

constexpr const char* kCarriageReturnHint =
    "the lines end in a carriage return alone (old Mac line ends), so the compiler reads the whole file as one "
    "line: save it with LF or CR LF line ends";

}  // namespace

bool hasCarriageReturnLineEnds(std::string_view text) {
  // Most texts hold no carriage return: one scan for it is all they cost.
  const size_t cr = text.find('\r');
  return cr != std::string_view::npos && cr + 1 < text.size() && text.find('\n') == std::string_view::npos;
}

std::string hintFor(std::string_view fieldText, XalFieldResult read, bool listItem) {
  if (read == XAL_FIELD_UNREADABLE) return "the file could not be read to its end";
  if (hasCarriageReturnLineEnds(fieldText)) return kCarriageReturnHint;
  if (read == XAL_FIELD_TOO_LONG) {
    if (holdsSentinelWithoutTab(fieldText)) {
      return "END OF FILE is followed by a line end, not a tab: the closing line is not read as one, and it runs "
             "on into the text below it until the field is too long";
    }
    return listItem ? "a list item holds at most 79 characters: is the comma after the last item missing?"
                    : "a field this long usually means a missing tab or line end before it";
  }
  if (fieldText.find(kSentinel) != std::string_view::npos) {
    return "END OF FILE must be followed by a tab, not a line end (some editors strip a trailing tab)";
  }
  return "the table must end with a line that reads END OF FILE followed by a tab";
}

std::string ctrlZHint() {
  return "a Ctrl-Z byte (0x1A) stands here: it ends the input, so nothing after it is read and END OF FILE is "
         "never reached; delete the byte";
}

std::string listSpaceHint(XalFieldResult read) {
  return std::string("a space after the list's last comma: the list does not end there, and its next item runs on ") +
         (read == XAL_FIELD_TOO_LONG ? "until it is too long" : "to the end of the input") + "; remove the space";
}

}  // namespace xal::stop_cause
