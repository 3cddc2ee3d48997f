// Names arrive from expat as "URI|local"; a name without a namespace has no "|".
#include "tools/xaledit/sheet/formats/xml_reader.h"

#include <expat.h>

#include <cstring>

namespace xal::xml_reader {

namespace {

constexpr char kSeparator = '|';
constexpr size_t kChunk = size_t{1} << 20;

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

}  // namespace

XalSheetResult parse(std::string_view document, const XalXmlListener& listener, std::string* error) {
  XML_Parser parser = XML_ParserCreateNS(nullptr, kSeparator);
  if (parser == nullptr) {
    *error = "out of memory for the XML parser";
    return XAL_SHEET_TOO_LARGE;
  }
  ExpatContext context{&listener, parser};
  XML_SetUserData(parser, &context);
  XML_SetElementHandler(parser, onStart, onEnd);
  XML_SetCharacterDataHandler(parser, onText);
  XalSheetResult result = XAL_SHEET_OK;
  for (size_t at = 0; result == XAL_SHEET_OK;) {
    const size_t length = document.size() - at < kChunk ? document.size() - at : kChunk;
    const bool last = at + length == document.size();
    if (XML_Parse(parser, document.data() + at, static_cast<int>(length), last ? XML_TRUE : XML_FALSE) !=
        XML_STATUS_OK) {
      if (listener.stop != nullptr && *listener.stop != XAL_SHEET_OK) {
        result = *listener.stop;
      } else {
        *error = std::string("its XML is damaged (") + XML_ErrorString(XML_GetErrorCode(parser)) + " at line " +
                 std::to_string(XML_GetCurrentLineNumber(parser)) + ")";
        result = XAL_SHEET_CORRUPT;
      }
    }
    at += length;
    if (last) break;
  }
  XML_ParserFree(parser);
  return result;
}

const char* attribute(const char** attributes, std::string_view space, std::string_view local) {
  for (size_t i = 0; attributes[i] != nullptr; i += 2) {
    const XalXmlName name = split(attributes[i]);
    if (name.local == local && name.space == space) return attributes[i + 1];
  }
  return nullptr;
}

}  // namespace xal::xml_reader
