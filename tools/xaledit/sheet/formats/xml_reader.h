// The XML parts of a workbook read through expat, as events that name each
// element and attribute by namespace and local name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/xaledit/sheet/container/zip_archive.h"
#include "tools/xaledit/sheet/sheet.h"

// One element's or attribute's name, split at the namespace.
struct XalXmlName {
  std::string_view space;  // the namespace URI; empty for none
  std::string_view local;
  int known = -1;  // where `space` stands among the listener's known namespaces; -1 for none of them
};

// One attribute of an element, its namespace declarations left out.
struct XalXmlAttribute {
  XalXmlName name;
  const char* value = nullptr;
};

// An element's attributes, valid while its start is heard.
struct XalXmlAttributes {
  const XalXmlAttribute* items = nullptr;
  size_t count = 0;
};

// What a sheet reader hears; `context` is handed back in every call.
struct XalXmlListener {
  void* context = nullptr;
  void (*start)(void* context, XalXmlName name, const XalXmlAttributes& attributes) = nullptr;
  void (*end)(void* context, XalXmlName name) = nullptr;
  void (*text)(void* context, std::string_view text) = nullptr;
  // Set by a listener that gives up (a limit reached); the parse stops.
  XalSheetResult* stop = nullptr;
  // The namespaces it tells apart by `XalXmlName::known`, matched once where
  // each is declared rather than at every element.
  const std::string_view* known = nullptr;
  size_t knownCount = 0;
};

namespace xal::xml_reader {

// Parses `document`; XAL_SHEET_CORRUPT with the parser's reason in `error`
// when it is not well-formed (a prefix that no element in scope declares
// included), or the listener's own stop result.
XalSheetResult parse(std::string_view document, const XalXmlListener& listener, std::string* error);

// Parses the part `entry` of `archive` as it is inflated, never holding it whole.
XalSheetResult parsePart(const XalZipArchive& archive, const XalZipEntry& entry, const XalXmlListener& listener,
                         std::string* error);

// The value of the attribute whose namespace and local name are given, or null.
const char* attribute(const XalXmlAttributes& attributes, std::string_view space, std::string_view local);

}  // namespace xal::xml_reader
