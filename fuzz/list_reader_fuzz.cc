// Fuzz target: the identifier-list reader, list after list on a source in
// memory, held against the source model: result, chain, console lines and
// where the source stands afterwards.
//
// The first input byte picks the reading; the source follows.
//   bit 0     end character: line feed or tab
//   bits 1-3  block size of the source
//   bits 4-7  the list-node allocation that fails (0 for none)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/list_reader.h"
#include "core/source_stream.h"
#include "core/zero_alloc.h"
#include "fuzz/harness.h"
#include "fuzz/source_model.h"

namespace {

// Eight sizes for a three-bit choice, so the masked index stays in range. A first byte of 0x25
// gives a tab as end character, (0x25 >> 1) & 7 = 2 and so blocks of 3, and 0x25 >> 4 = 2, the
// second allocation failing.
constexpr size_t kBlockSizes[] = {1, 2, 3, 5, 8, 13, 64, xal::source_stream::kDefaultBlock};

// Each identifier brings its own leading space, and so does the text for an empty chain, so
// callers append the result straight to a word.
std::string describeChain(const std::vector<uint32_t>& ids) {
  std::string out;
  for (uint32_t id : ids) out += " " + std::to_string(id);
  return out.empty() ? " (none)" : out;
}

// The peek has to come before each step of `pos`: its result tells whether a character is left to
// take.
std::string drain(XalSource* source) {
  std::string rest;
  while (xal::source_stream::peek(source) >= 0) rest += *source->pos++;
  return rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view raw(reinterpret_cast<const char*>(data) + 1, size - 1);
  const char endCharacter = (data[0] & 1) != 0 ? '\t' : '\n';
  const size_t blockSize = kBlockSizes[(data[0] >> 1) & 7];
  const uint64_t failAt = data[0] >> 4;
  const auto setting = [&] {
    return "end character " + std::to_string(endCharacter) + ", block size " + std::to_string(blockSize) +
           ", failing allocation " + std::to_string(failAt) + "\nsource:\n" + xal::fuzz::hexDump(raw);
  };

  XalSource source;
  if (xal::source_stream::openMemory(&source, raw.data(), raw.size(), blockSize) != xal::source_stream::OPEN_OK) {
    xal::fuzz::fail("a source in memory could not be opened");
  }
  XalArena arena;
  arena.failAt = failAt;
  XalOut console;
  xal::fuzz::openConsole(&console);
  xal::fuzz::ModelRun model;
  // The model gets the text with its conventions already applied, while the source was opened on
  // the raw bytes, so the source's own handling of 0x1A and line ends is compared as well.
  model.text = xal::fuzz::sourceText(raw);
  model.failAt = failAt;

  xal::fuzz::watchStandardError();
  // One model, arena and console serve all the lists, so the model counts allocations across them
  // and the failing one may fall in a later list. The loop ends because a list the model ends well
  // consumes at least one delimiter, and with no text left the model returns false.
  for (size_t list = 0;; ++list) {
    std::vector<uint32_t> want;
    const bool wantListed = xal::fuzz::readList(&model, endCharacter, &want);
    // A head on the stack that holds no item: the reader hangs its nodes from `head.next`, and the
    // head itself must come back untouched.
    XalIDUnNode head{};
    XalIDUnNode* link = &head;
    const bool listed = fnXalEditUnNodeLink(&link, &source, endCharacter, &arena, &console);

    std::vector<uint32_t> got;
    for (const XalIDUnNode* node = head.next; node != nullptr; node = node->next) got.push_back(node->identifier);
    const auto where = [&] { return "list " + std::to_string(list) + ", " + setting(); };
    if (link != &head || head.identifier != 0) xal::fuzz::fail("the list reader changed the chain's head", where());
    if (listed != wantListed) {
      xal::fuzz::fail("the list reader's result differs from the model's",
                      std::string("expected ") + (wantListed ? "true" : "false") + "\n" + where());
    }
    // Compared after a failed list too: the identifiers read before the failure must still be
    // linked.
    if (got != want) {
      xal::fuzz::fail("the list's chain differs from the model's",
                      "expected" + describeChain(want) + "\ngot" + describeChain(got) + "\n" + where());
    }
    if (!listed) break;  // every list that ends well moves the source on
  }
  const std::string printed = xal::fuzz::closeConsole(&console);
  xal::fuzz::checkStandardErrorQuiet("list reader");
  if (printed != model.console) {
    xal::fuzz::fail("the list reader's console lines differ from the model's",
                    xal::fuzz::describeDifference(model.console, printed) + "\n" + setting());
  }
  // Draining uses up the source, so it waits until the last list is read and comes before the
  // close.
  const std::string rest = drain(&source);
  if (rest != std::string_view(model.text).substr(model.pos)) {
    xal::fuzz::fail(
        "the rest of the source differs from the model's",
        xal::fuzz::describeDifference(std::string_view(model.text).substr(model.pos), rest) + "\n" + setting());
  }
  xal::source_stream::close(&source);
  xal::zero_alloc::release(&arena);
  return 0;
}
