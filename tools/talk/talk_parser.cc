// A talk line: numbered identifier (a number, or keyword, tab, sequence
// number), tab, first reference, tab, second reference, tab, details, line feed.
#include "core/identifier.h"
#include "tools/talk/talk.h"
#include "tools/talk/talk_description.h"

namespace {

// Field numbers in the table's description.
enum : uint8_t { kFirstReference = 2, kSecondReference = 3, kDetails = 4 };

template <class Observer>
XalStep readReference(XalParse* parse, uint32_t* reference, uint8_t field) {
  const XalStep s = xal::parse_frame::readField<Observer>(parse, &parse->shortField, '\t', field);
  if (s == XAL_STEP_GO_ON) *reference = xal::parse_frame::identifierField<Observer>(parse, field);
  return s;
}

template <class Observer>
XalStep parseTalk(XalParse* parse, XalTalkNode* record) {
  XalStep s = xal::parse_frame::numberedIdentifier<Observer>(parse, &record->identifier);
  if (s == XAL_STEP_GO_ON) s = readReference<Observer>(parse, &record->firstReference, kFirstReference);
  if (s == XAL_STEP_GO_ON) s = readReference<Observer>(parse, &record->secondReference, kSecondReference);
  if (s == XAL_STEP_GO_ON) {
    s = xal::parse_frame::keepText<Observer>(parse, '\n', xal::messages::kDetailsAlloc, &record->details, kDetails);
  }
  return s;
}

}  // namespace

uint8_t fnXalEditReadFile(XalTalkNode** head, const char* path, XalEnv* env) {
  return xal::parse_frame::readTable(head, path, env, parseTalk<XalNoObserver>, kTalkLayout);
}

uint8_t readTableHeard(XalTalkNode** head, const char* path, XalEnv* env) {
  return xal::parse_frame::readTable<XalTalkNode, XalParseListener>(head, path, env, parseTalk<XalParseListener>,
                                                                    kTalkLayout);
}

constexpr XalUsageText kTalkUsage{kTalkProgram};

const XalTool<XalTalkNode> kTalkTool{
    .usage = kTalkUsage.view(),
    .defaultRecordFile = kTalkDescription.recordFile.data(),
    .kind = kTalkDescription.classBits,
    .readFile = fnXalEditReadFile,
    .layout = &kTalkLayout,
    .readsAhead = true,  // its identifier fields cost more to read than its record costs to write
    .name = kTalkDescription.program,
};
