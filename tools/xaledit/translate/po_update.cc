// The update: each template message in turn finds the translation's message
// of its key (an obsolete one too), and takes over its translation, its
// translator's comments and its flags; the template gives the rest.
#include "tools/xaledit/translate/po_update.h"

#include <unordered_map>

namespace xal::po_update {

namespace {

// The translation's messages by key; obsolete ones only where no live one has the key.
std::unordered_map<std::string, const XalPoMessage*> byKey(const XalPoCatalog& translation) {
  std::unordered_map<std::string, const XalPoMessage*> keyed;
  for (const XalPoMessage& message : translation.messages) {
    if (!message.hasContext || message.obsolete) continue;
    keyed.emplace(message.context, &message);
  }
  for (const XalPoMessage& message : translation.messages) {
    if (message.hasContext && message.obsolete) keyed.emplace(message.context, &message);
  }
  return keyed;
}

// The template's message with what the translator gave it before.
XalPoMessage merged(const XalPoMessage& fresh, const XalPoMessage& old, XalUpdateCounts* counts) {
  XalPoMessage message = fresh;
  message.translatorComments = old.translatorComments;
  message.flags = old.flags;
  message.translation = old.translation;
  if (old.obsolete) ++counts->revived;
  const bool sameText = old.id == fresh.id;
  if (sameText) {
    message.hasPreviousId = old.hasPreviousId;  // a fuzzy message keeps the text it was made from
    message.previousId = old.previousId;
    if (!old.obsolete) ++counts->kept;
    return message;
  }
  if (old.translation.empty()) return message;  // nothing to mark: it waits for its translation
  if (!xal::po_catalog::isFuzzy(old)) ++counts->fuzzy;
  xal::po_catalog::setFuzzy(&message, true);
  message.hasPreviousId = true;
  message.previousId = old.hasPreviousId && xal::po_catalog::isFuzzy(old) ? old.previousId : old.id;
  return message;
}

XalPoMessage madeObsolete(const XalPoMessage& old) {
  XalPoMessage message = old;
  message.obsolete = true;
  message.extractedComments.clear();
  message.references.clear();
  message.translationPieces.clear();
  return message;
}

}  // namespace

XalPoCatalog update(const XalPoCatalog& translation, const XalPoCatalog& template_, XalUpdateCounts* counts) {
  *counts = XalUpdateCounts{};
  XalPoCatalog out;
  out.name = translation.name;
  out.hasHeader = translation.hasHeader || template_.hasHeader;
  out.header = translation.hasHeader ? translation.header : template_.header;
  out.header.translationPieces.clear();
  const std::string created = xal::po_catalog::headerField(template_.header, "POT-Creation-Date");
  if (!created.empty()) xal::po_catalog::setHeaderField(&out.header, "POT-Creation-Date", created);
  const auto keyed = byKey(translation);
  std::unordered_map<const XalPoMessage*, bool> used;
  for (const XalPoMessage& fresh : template_.messages) {
    if (fresh.obsolete) continue;
    const auto old = fresh.hasContext ? keyed.find(fresh.context) : keyed.end();
    if (old == keyed.end()) {
      out.messages.push_back(fresh);
      out.messages.back().translation.clear();
      ++counts->added;
      continue;
    }
    used[old->second] = true;
    out.messages.push_back(merged(fresh, *old->second, counts));
  }
  for (const XalPoMessage& message : translation.messages) {
    if (used.count(&message) != 0) continue;
    if (message.obsolete) {
      out.messages.push_back(message);
    } else if (!message.translation.empty()) {
      out.messages.push_back(madeObsolete(message));
      ++counts->obsolete;
    }
  }
  return out;
}

}  // namespace xal::po_update
