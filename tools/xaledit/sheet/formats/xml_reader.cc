// expat reads the names as they stand ("table:table-cell"); the prefixes are
// matched to their namespaces here, from the declarations of the elements in
// scope, which costs a fraction of what expat's own namespace processing does.
#include "tools/xaledit/sheet/formats/xml_reader.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace xal::xml_reader {

namespace {

constexpr std::string_view kXmlNs = "http://www.w3.org/XML/1998/namespace";  // the prefix xml, never declared

// A prefix declared on an element: in force until that element ends.
struct Binding {
  std::string prefix;  // empty for the default namespace
  std::string uri;     // empty: no namespace (xmlns="")
  uint32_t depth = 0;  // of the element that declares it
  int known = -1;      // where `uri` stands among the listener's known namespaces
};

// The declarations in force, innermost last, and the prefixes last looked up.
struct Scope {
  std::vector<Binding> bindings;
  uint32_t depth = 0;
  const Binding* defaultBinding = nullptr;
  std::array<const Binding*, 16> recent = {};  // by a hash of the prefix
};

void forget(Scope* scope) {
  scope->recent.fill(nullptr);
  scope->defaultBinding = nullptr;
  for (size_t i = scope->bindings.size(); i-- > 0;) {
    if (!scope->bindings[i].prefix.empty()) continue;
    scope->defaultBinding = &scope->bindings[i];
    break;
  }
}

size_t slotOf(std::string_view prefix) {
  return (prefix.size() * 7 + static_cast<unsigned char>(prefix.front()) + static_cast<unsigned char>(prefix.back())) &
         15;
}

// The namespace `prefix` (not empty) stands for; false when nothing declares it.
bool lookUp(Scope* scope, std::string_view prefix, std::string_view* uri, int* known) {
  const Binding*& recent = scope->recent[slotOf(prefix)];
  if (recent == nullptr || recent->prefix != prefix) {
    recent = nullptr;
    for (size_t i = scope->bindings.size(); i-- > 0;) {
      if (scope->bindings[i].prefix != prefix) continue;
      recent = &scope->bindings[i];
      break;
    }
    if (recent == nullptr) return false;
  }
  *uri = recent->uri;
  *known = recent->known;
  return true;
}

// A name as written, resolved; an unprefixed element takes the default
// namespace, an unprefixed attribute none.
bool resolve(Scope* scope, const char* written, bool element, XalXmlName* name) {
  const std::string_view whole(written);
  const size_t colon = whole.find(':');
  if (colon == std::string_view::npos) {
    const Binding* binding = element ? scope->defaultBinding : nullptr;
    *name = binding != nullptr ? XalXmlName{binding->uri, whole, binding->known} : XalXmlName{{}, whole, -1};
    return true;
  }
  name->local = whole.substr(colon + 1);
  return colon > 0 && lookUp(scope, whole.substr(0, colon), &name->space, &name->known);
}

// "xmlns" or "xmlns:p": a declaration, with the prefix it declares.
bool isDeclaration(const char* name, std::string_view* prefix) {
  if (std::strncmp(name, "xmlns", 5) != 0 || (name[5] != '\0' && name[5] != ':')) return false;
  *prefix = name[5] == ':' ? std::string_view(name + 6) : std::string_view();
  return true;
}

struct ExpatContext {
  const XalXmlListener* listener = nullptr;
  XML_Parser parser = nullptr;
  Scope scope;
  std::vector<XalXmlAttribute> attributes;  // of the element being started, reused
  bool unbound = false;                     // a prefix that nothing declares: the document is damaged
  unsigned long unboundLine = 0;
};

void stopIfAsked(ExpatContext* context) {
  if (context->listener->stop != nullptr && *context->listener->stop != XAL_SHEET_OK) {
    XML_StopParser(context->parser, XML_FALSE);
  }
}

void failUnbound(ExpatContext* context) {
  context->unbound = true;
  context->unboundLine = XML_GetCurrentLineNumber(context->parser);
  XML_StopParser(context->parser, XML_FALSE);
}

// Where `uri` stands among the listener's known namespaces, or -1.
int knownIndex(const XalXmlListener& listener, std::string_view uri) {
  for (size_t i = 0; i < listener.knownCount; ++i) {
    if (listener.known[i] == uri) return static_cast<int>(i);
  }
  return -1;
}

// The element's own declarations, in force from its start on.
void declare(ExpatContext* context, const XML_Char** written) {
  Scope& scope = context->scope;
  bool declared = false;
  for (size_t i = 0; written[i] != nullptr; i += 2) {
    std::string_view prefix;
    if (!isDeclaration(written[i], &prefix)) continue;
    const std::string_view uri(written[i + 1]);
    scope.bindings.push_back(
        Binding{std::string(prefix), std::string(uri), scope.depth, knownIndex(*context->listener, uri)});
    declared = true;
  }
  if (declared) forget(&scope);
}

// The element's attributes, resolved; false at a prefix that nothing declares.
bool resolveAttributes(ExpatContext* context, const XML_Char** written) {
  context->attributes.clear();
  for (size_t i = 0; written[i] != nullptr; i += 2) {
    std::string_view prefix;
    if (isDeclaration(written[i], &prefix)) continue;
    XalXmlAttribute attribute;
    if (!resolve(&context->scope, written[i], false, &attribute.name)) return false;
    attribute.value = written[i + 1];
    context->attributes.push_back(attribute);
  }
  return true;
}

void onStart(void* data, const XML_Char* written, const XML_Char** writtenAttributes) {
  auto* context = static_cast<ExpatContext*>(data);
  if (context->unbound) return;
  ++context->scope.depth;
  declare(context, writtenAttributes);
  XalXmlName name;
  if (!resolve(&context->scope, written, true, &name) || !resolveAttributes(context, writtenAttributes)) {
    failUnbound(context);
    return;
  }
  if (context->listener->start != nullptr) {
    const XalXmlAttributes attributes{context->attributes.data(), context->attributes.size()};
    context->listener->start(context->listener->context, name, attributes);
  }
  stopIfAsked(context);
}

void onEnd(void* data, const XML_Char* written) {
  auto* context = static_cast<ExpatContext*>(data);
  if (context->unbound) return;
  Scope& scope = context->scope;
  XalXmlName name;
  if (!resolve(&scope, written, true, &name)) {
    failUnbound(context);
    return;
  }
  if (context->listener->end != nullptr) context->listener->end(context->listener->context, name);
  if (!scope.bindings.empty() && scope.bindings.back().depth == scope.depth) {
    while (!scope.bindings.empty() && scope.bindings.back().depth == scope.depth) scope.bindings.pop_back();
    forget(&scope);
  }
  --scope.depth;
  stopIfAsked(context);
}

void onText(void* data, const XML_Char* text, int length) {
  auto* context = static_cast<ExpatContext*>(data);
  if (context->unbound) return;
  if (context->listener->text != nullptr) {
    context->listener->text(context->listener->context, std::string_view(text, static_cast<size_t>(length)));
  }
  stopIfAsked(context);
}

// One document being parsed, fed a piece at a time.
struct Feeding {
  XML_Parser parser = nullptr;
  ExpatContext context;
  const XalXmlListener* listener = nullptr;
  std::string* error = nullptr;
  XalSheetResult result = XAL_SHEET_OK;
};

bool startFeeding(Feeding* feeding, const XalXmlListener& listener, std::string* error) {
  feeding->parser = XML_ParserCreate(nullptr);
  feeding->listener = &listener;
  feeding->error = error;
  if (feeding->parser == nullptr) {
    *error = "out of memory for the XML parser";
    feeding->result = XAL_SHEET_TOO_LARGE;
    return false;
  }
  feeding->context.listener = &listener;
  feeding->context.parser = feeding->parser;
  feeding->context.scope.bindings.push_back(Binding{"xml", std::string(kXmlNs), 0, knownIndex(listener, kXmlNs)});
  forget(&feeding->context.scope);
  XML_SetUserData(feeding->parser, &feeding->context);
  XML_SetElementHandler(feeding->parser, onStart, onEnd);
  XML_SetCharacterDataHandler(feeding->parser, onText);
  return true;
}

void damaged(Feeding* feeding, const char* why, unsigned long line) {
  *feeding->error = std::string("its XML is damaged (") + why + " at line " + std::to_string(line) + ")";
  feeding->result = XAL_SHEET_CORRUPT;
}

// Parses one piece (pieces longer than expat takes at once are split); false once the parse has stopped.
bool feed(Feeding* feeding, std::string_view piece, bool last) {
  constexpr size_t kChunk = size_t{1} << 20;
  for (size_t at = 0; feeding->result == XAL_SHEET_OK;) {
    const size_t length = std::min(kChunk, piece.size() - at);
    const bool end = last && at + length == piece.size();
    if (XML_Parse(feeding->parser, piece.data() + at, static_cast<int>(length), end ? XML_TRUE : XML_FALSE) !=
        XML_STATUS_OK) {
      const XalXmlListener& listener = *feeding->listener;
      if (feeding->context.unbound) {
        damaged(feeding, XML_ErrorString(XML_ERROR_UNBOUND_PREFIX), feeding->context.unboundLine);
      } else if (listener.stop != nullptr && *listener.stop != XAL_SHEET_OK) {
        feeding->result = *listener.stop;
      } else {
        damaged(feeding, XML_ErrorString(XML_GetErrorCode(feeding->parser)), XML_GetCurrentLineNumber(feeding->parser));
      }
    }
    at += length;
    if (at >= piece.size()) break;
  }
  return feeding->result == XAL_SHEET_OK;
}

bool takePiece(void* context, std::string_view piece, bool last) {
  return feed(static_cast<Feeding*>(context), piece, last);
}

}  // namespace

XalSheetResult parse(std::string_view document, const XalXmlListener& listener, std::string* error) {
  Feeding feeding;
  if (startFeeding(&feeding, listener, error)) feed(&feeding, document, true);
  if (feeding.parser != nullptr) XML_ParserFree(feeding.parser);
  return feeding.result;
}

XalSheetResult parsePart(const XalZipArchive& archive, const XalZipEntry& entry, const XalXmlListener& listener,
                         std::string* error) {
  Feeding feeding;
  if (!startFeeding(&feeding, listener, error)) return feeding.result;
  const XalSheetResult read = xal::zip_archive::stream(archive, entry, XalZipTaker{&feeding, takePiece}, error);
  XML_ParserFree(feeding.parser);
  return read != XAL_SHEET_OK ? read : feeding.result;
}

const char* attribute(const XalXmlAttributes& attributes, std::string_view space, std::string_view local) {
  for (size_t i = 0; i < attributes.count; ++i) {
    const XalXmlName& name = attributes.items[i].name;
    if (name.local == local && name.space == space) return attributes.items[i].value;
  }
  return nullptr;
}

}  // namespace xal::xml_reader
