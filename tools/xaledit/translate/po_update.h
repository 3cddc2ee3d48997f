// A translation brought up to date with a new template, by key: a message
// whose source text changed keeps its translation, marked fuzzy with the
// text it was made from; a new text is added untranslated; a message whose
// text is gone becomes obsolete.
#pragma once

#include "tools/xaledit/translate/po_catalog.h"

// What an update did, in counts.
struct XalUpdateCounts {
  size_t kept = 0;      // the same source text
  size_t fuzzy = 0;     // made fuzzy now: its source text changed
  size_t added = 0;     // new texts
  size_t obsolete = 0;  // made obsolete now
  size_t revived = 0;   // obsolete messages whose text is back
};

namespace xal::po_update {

// `translation` brought up to `template_`'s texts, in the template's order;
// its header keeps the translation's lines with the template's creation date.
XalPoCatalog update(const XalPoCatalog& translation, const XalPoCatalog& template_, XalUpdateCounts* counts);

}  // namespace xal::po_update
