// Writes a catalog as a PO file that gettext's tools read: UTF-8, a message's
// strings split after each line break, one reference a line, so that a small
// change of the tables gives a small change of the file.
#pragma once

#include <string>

#include "tools/xaledit/translate/po_catalog.h"

namespace xal::po_writer {

std::string write(const XalPoCatalog& catalog);

// One message appended to `out`, with the blank line before it unless it is the first.
void appendMessage(std::string* out, const XalPoMessage& message);

// One message appended to `out` as it is, with no blank line before it.
void appendBody(std::string* out, const XalPoMessage& message);

// `text` as the inside of a PO string: backslash, quote and control bytes escaped.
std::string escaped(const std::string& text);

}  // namespace xal::po_writer
