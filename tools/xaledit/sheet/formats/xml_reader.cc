// Names arrive from expat as "URI|local"; a name without a namespace has no "|".
#include "tools/xaledit/sheet/formats/xml_reader.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace xal::xml_reader {

namespace {

constexpr char kSeparator = '|';

XalXmlName split(const char* name) {
  const std::string_view whole(name);
  const size_t bar = whole.rfind(kSeparator);
  if (bar == std::string_view::npos) return XalXmlName{{}, whole};
  return XalXmlName{whole.substr(0, bar), whole.substr(bar + 1)};
}

struct ExpatContext {
  const XalXmlListener* listener;
  XML_Parser parser;
};

void stopIfAsked(ExpatContext* context) {
  if (context->listener->stop != nullptr && *context->listener->stop != XAL_SHEET_OK) {
    XML_StopParser(context->parser, XML_FALSE);
  }
}

void onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* context = static_cast<ExpatContext*>(data);
  if (context->listener->start != nullptr)
    context->listener->start(context->listener->context, split(name), attributes);
  stopIfAsked(context);
}

void onEnd(void* data, const XML_Char* name) {
  auto* context = static_cast<ExpatContext*>(data);
  if (context->listener->end != nullptr) context->listener->end(context->listener->context, split(name));
  stopIfAsked(context);
}

void onText(void* data, const XML_Char* text, int length) {
  auto* context = static_cast<ExpatContext*>(data);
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
  feeding->parser = XML_ParserCreateNS(nullptr, kSeparator);
  feeding->listener = &listener;
  feeding->error = error;
  if (feeding->parser == nullptr) {
    *error = "out of memory for the XML parser";
    feeding->result = XAL_SHEET_TOO_LARGE;
    return false;
  }
  feeding->context = ExpatContext{&listener, feeding->parser};
  XML_SetUserData(feeding->parser, &feeding->context);
  XML_SetElementHandler(feeding->parser, onStart, onEnd);
  XML_SetCharacterDataHandler(feeding->parser, onText);
  return true;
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
      if (listener.stop != nullptr && *listener.stop != XAL_SHEET_OK) {
        feeding->result = *listener.stop;
      } else {
        *feeding->error = std::string("its XML is damaged (") + XML_ErrorString(XML_GetErrorCode(feeding->parser)) +
                          " at line " + std::to_string(XML_GetCurrentLineNumber(feeding->parser)) + ")";
        feeding->result = XAL_SHEET_CORRUPT;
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

const char* attribute(const char** attributes, std::string_view space, std::string_view local) {
  for (size_t i = 0; attributes[i] != nullptr; i += 2) {
    const XalXmlName name = split(attributes[i]);
    if (name.local == local && name.space == space) return attributes[i + 1];
  }
  return nullptr;
}

}  // namespace xal::xml_reader
