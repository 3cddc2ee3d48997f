// A clue line: numbered identifier, tab, attached-to list closed by a tab
// after its last comma, details, line feed.
#include "tools/clue/clue.h"
#include "tools/clue/clue_description.h"

namespace {

// Field numbers in the table's description.
enum : uint8_t { kAttachedTo = 2, kDetails = 3 };

template <class Observer>
XalStep parseClue(XalParse* parse, XalClueNode* record) {
  XalStep s = xal::parse_frame::numberedIdentifier<Observer>(parse, &record->identifier);
  if (s == XAL_STEP_GO_ON) {
    s = xal::parse_frame::readList<Observer>(parse, &record->attachedTo, '\t', xal::messages::kFirstAttachedAlloc,
                                             kAttachedTo);
  }
  if (s == XAL_STEP_GO_ON) {
    s = xal::parse_frame::keepText<Observer>(parse, '\n', xal::messages::kDetailsAlloc, &record->details, kDetails);
  }
  return s;
}

}  // namespace

uint8_t fnXalEditReadFile(XalClueNode** head, const char* path, XalEnv* env) {
  return xal::parse_frame::readTable(head, path, env, parseClue<XalNoObserver>, kClueLayout);
}

uint8_t readTableHeard(XalClueNode** head, const char* path, XalEnv* env) {
  return xal::parse_frame::readTable<XalClueNode, XalParseListener>(head, path, env, parseClue<XalParseListener>,
                                                                    kClueLayout);
}

constexpr XalUsageText kClueUsage{kClueProgram};

const XalTool<XalClueNode> kClueTool{
    .usage = kClueUsage.view(),
    .defaultRecordFile = kClueDescription.recordFile.data(),
    .kind = kClueDescription.classBits,
    .readFile = fnXalEditReadFile,
    .layout = &kClueLayout,
    .readsAhead = true,  // its identifier fields cost more to read than its record costs to write
    .name = kClueDescription.program,
};
