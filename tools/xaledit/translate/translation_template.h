// The template a round of translation starts from (game.pot): one message
// per text of the tables, in the tables' order, its key as msgctxt, the
// source text as msgid, where it stands and what a translator must know.
#pragma once

#include <string>
#include <vector>

#include "tools/xaledit/translate/po_catalog.h"
#include "tools/xaledit/translate/table_texts.h"

namespace xal::translation_template {

// The template of the texts of `tables`, created at `date` ("2027-01-03 12:49+0000"), as a PO file's bytes.
std::string write(const std::vector<XalTextTable>& tables, const std::string& date);

// The same in parts: the header's message, and every text's message after
// it, each after a blank line, in slices; the parts in order are the template.
std::string writeHeader(const std::string& date);
// `slices`: how many are written side by side (0: by the number of texts).
std::vector<std::string> writeBody(const std::vector<XalTextTable>& tables, unsigned slices = 0);

// The header of a template created at `date`.
XalPoMessage header(const std::string& date);

// Now, as PO headers give dates.
std::string now();

}  // namespace xal::translation_template
