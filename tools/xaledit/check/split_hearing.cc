// A large table heard by several threads: helpers hear its pieces ahead,
// each from a line that likely starts an entry, while this thread takes them
// in order. A piece is taken only when the hearing has come to exactly its
// first byte and it was heard as the diagnostics kept before it require;
// otherwise this thread hears that stretch itself. So the result is, byte for
// byte, that of one thread, and a wrong guess costs time only.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/xaledit/check/table_piece.h"
#include "tools/xaledit/platform/file_view.h"

namespace {

constexpr uint64_t kUnknownStart = UINT64_MAX;

enum XalPieceState : unsigned char { PIECE_WAITING, PIECE_HEARING, PIECE_HEARD };

using XalClock = std::chrono::steady_clock;

struct XalPieceSlot {
  XalPieceState state = PIECE_WAITING;
  XalClock::time_point begun;  // when a helper took it up
  XalHeardPiece piece;
};

// What the helpers and the thread that takes their pieces share.
struct XalSplit {
  const char* path = nullptr;
  std::string_view bytes;
  XalWalkSetup setup;                    // the table's, without its mapping: the pieces' parses hand back no pages
  const XalFileView* mapping = nullptr;  // the table's: the pages of each piece heard ahead go back
  size_t pieceBytes = 0;                 // the nominal length of a piece
  std::unique_ptr<std::atomic<uint64_t>[]> starts;  // each piece's first byte, once it is known
  std::vector<XalPieceSlot> slots;                  // one a piece
  std::atomic<bool> allKept{false};
  std::mutex lock;
  std::condition_variable changed;
  size_t nextClaim = 1;  // the first piece no thread has taken up; the taker hears the first itself
  size_t needed = 0;     // the piece the taker comes to next: helpers hear no further ahead than a window past it
  size_t window = 0;
  XalClock::duration pieceTime{};  // about how long a piece takes to hear
  bool stopping = false;
};

// The first byte after the first line feed at or after `at`; the size when none.
uint64_t lineAfter(std::string_view bytes, uint64_t at) {
  const void* lineFeed = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
  return lineFeed != nullptr ? static_cast<uint64_t>(static_cast<const char*>(lineFeed) - bytes.data()) + 1
                             : bytes.size();
}

bool holdsTwoTabs(std::string_view bytes, uint64_t line, uint64_t lineEnd) {
  const char* at = bytes.data() + line;
  const auto* tab = static_cast<const char*>(std::memchr(at, '\t', static_cast<size_t>(lineEnd - line)));
  return tab != nullptr && std::memchr(tab + 1, '\t', static_cast<size_t>(bytes.data() + lineEnd - tab - 1)) != nullptr;
}

// How far past its nominal start a piece looks for a line that holds two tabs.
constexpr uint64_t kStartSearch = 16384;

// The first byte of piece `k`: the first line start past its nominal start
// whose line holds two tabs, as the first line of an entry of every table
// but the deaths' does, within a short search; else the first line start at
// all (or the table's end). Never before the start of the piece before it: a
// piece may be empty. Worked out once, by whichever thread needs it first.
uint64_t pieceStart(XalSplit* split, size_t k) {
  if (k == 0) return 0;
  uint64_t known = split->starts[k].load(std::memory_order_relaxed);
  if (known != kUnknownStart) return known;
  const std::string_view bytes = split->bytes;
  const uint64_t nominal = std::min<uint64_t>(bytes.size(), uint64_t{k} * split->pieceBytes);
  const uint64_t first = lineAfter(bytes, nominal);
  const uint64_t searchEnd = std::min<uint64_t>({bytes.size(), nominal + split->pieceBytes, first + kStartSearch});
  known = first;
  for (uint64_t line = first; line < searchEnd;) {
    const uint64_t next = lineAfter(bytes, line);
    if (holdsTwoTabs(bytes, line, next)) {
      known = line;
      break;
    }
    line = next;
  }
  split->starts[k].store(known, std::memory_order_relaxed);
  return known;
}

size_t pieceCount(const XalSplit& split) { return (split.bytes.size() + split.pieceBytes - 1) / split.pieceBytes; }

uint64_t endOf(XalSplit* split, size_t k) {
  return k + 1 < pieceCount(*split) ? pieceStart(split, k + 1) : UINT64_MAX;  // the last piece is heard to the end
}

// Hears piece `k` ahead, as though no diagnostic came before it until the
// table has kept all it may, and as though all did from then on.
XalHeardPiece hearAhead(XalSplit* split, size_t k) {
  XalPieceStart start;
  start.from = pieceStart(split, k);
  start.upTo = endOf(split, k);
  start.entriesBefore = 1;
  start.allKept = &split->allKept;
  start.likelyAllKept = std::max<size_t>(1, kMostDiagnostics / (k + 1));
  start.keptBefore = split->allKept.load(std::memory_order_relaxed) ? kMostDiagnostics : 0;
  XalHeardPiece piece = xal::check::hearPiece(split->path, split->bytes, split->setup, start);
  if (!piece.abandoned) return piece;
  start.keptBefore = kMostDiagnostics;
  return xal::check::hearPiece(split->path, split->bytes, split->setup, start);
}

bool claimable(const XalSplit& split) {
  return split.nextClaim < pieceCount(split) && split.nextClaim < split.needed + split.window;
}

// Takes up the next piece and hears it ahead; `held` is held on entry and on return.
void hearNextAhead(XalSplit* split, std::unique_lock<std::mutex>* held) {
  const size_t k = split->nextClaim++;
  split->slots[k].state = PIECE_HEARING;
  const XalClock::time_point begun = XalClock::now();
  split->slots[k].begun = begun;
  held->unlock();
  XalHeardPiece piece = hearAhead(split, k);
  // Its pages go back at once: the taker is behind, and printing reads the few it needs again.
  if (split->mapping != nullptr) {
    const uint64_t from = pieceStart(split, k);
    const uint64_t end = piece.through ? piece.next : split->bytes.size();
    xal::file_view::releaseBetween(*split->mapping, static_cast<size_t>(from), static_cast<size_t>(end));
  }
  held->lock();
  split->pieceTime = (3 * split->pieceTime + (XalClock::now() - begun)) / 4;
  XalPieceSlot& slot = split->slots[k];
  slot.state = PIECE_HEARD;
  if (k >= split->needed) slot.piece = std::move(piece);  // else the taker went past it
  split->changed.notify_all();
}

void helpHearing(XalSplit* split) {
  std::unique_lock<std::mutex> held(split->lock);
  for (;;) {
    split->changed.wait(held, [split] { return split->stopping || claimable(*split); });
    if (split->stopping) return;
    hearNextAhead(split, &held);
  }
}

// The stretch from `from` to the first entry at or past `upTo`, heard here,
// after all that the table's hearing has taken so far.
XalHeardPiece hearHere(XalSplit* split, const XalHeardPiece& whole, uint64_t from, uint64_t upTo) {
  XalPieceStart start;
  start.keepsAll = &split->allKept;
  start.from = from;
  start.upTo = upTo;
  start.keptBefore = whole.result.diagnostics.size();
  start.entriesBefore = whole.entries;
  return xal::check::hearPiece(split->path, split->bytes, split->setup, start);
}

// The hearing has come to piece `k` (or past every piece before it): the
// pieces before it are dropped, and the helpers may hear on ahead of it.
void comeTo(XalSplit* split, size_t k) {
  for (size_t i = split->needed; i < k && i < split->slots.size(); ++i) split->slots[i].piece = XalHeardPiece{};
  split->needed = k;
  split->nextClaim = std::max(split->nextClaim, k);
  split->changed.notify_all();
}

// Piece `k`, which starts where the hearing has come to: a helper's, when it
// stands there, or heard here.
XalHeardPiece takePiece(XalSplit* split, const XalHeardPiece& whole, size_t k) {
  std::unique_lock<std::mutex> held(split->lock);
  comeTo(split, k);
  XalPieceSlot& slot = split->slots[k];
  if (slot.state == PIECE_WAITING) {
    split->nextClaim = k + 1;  // no helper has taken it up: heard here
    held.unlock();
    return hearHere(split, whole, pieceStart(split, k), endOf(split, k));
  }
  // While a helper hears it, this thread hears ahead too. A helper that takes
  // far longer than a piece takes is likely not running at all (a machine
  // busier than its processors): the piece is heard here then, and the
  // helper's dropped when it comes.
  while (slot.state != PIECE_HEARD) {
    if (claimable(*split)) {
      hearNextAhead(split, &held);
      continue;
    }
    const XalClock::time_point late = slot.begun + 3 * split->pieceTime;
    if (!split->changed.wait_until(held, late,
                                   [split, &slot] { return slot.state == PIECE_HEARD || claimable(*split); })) {
      held.unlock();
      return hearHere(split, whole, pieceStart(split, k), endOf(split, k));
    }
  }
  XalHeardPiece piece = std::move(slot.piece);
  slot.piece = XalHeardPiece{};
  held.unlock();
  if (xal::check::standsAfter(piece, whole.result.diagnostics.size(), whole.entries)) return piece;
  return hearHere(split, whole, pieceStart(split, k), endOf(split, k));
}

// The pages the hearing has passed go back to the system a few megabytes at a time.
void handBack(const XalWalkSetup& setup, uint64_t reached, uint64_t* handedBack) {
  constexpr uint64_t kStep = uint64_t{4} << 20;
  if (setup.mapping == nullptr || reached < *handedBack + kStep) return;
  xal::file_view::releaseBefore(*setup.mapping, static_cast<size_t>(reached));
  *handedBack = reached;
}

void stopHelpers(XalSplit* split, std::vector<std::thread>* helpers) {
  {
    std::lock_guard<std::mutex> held(split->lock);
    split->stopping = true;
  }
  split->changed.notify_all();
  for (std::thread& helper : *helpers) helper.join();
}

}  // namespace

namespace xal::check {

XalWalkResult hearSplit(const char* path, std::string_view bytes, const XalWalkSetup& setup, unsigned threads,
                        size_t pieceBytes) {
  XalSplit split;
  split.path = path;
  split.bytes = bytes;
  split.setup = setup;
  split.mapping = setup.mapping;
  split.setup.mapping = nullptr;
  split.setup.threads = 1;
  split.pieceBytes = pieceBytes;
  split.starts = std::make_unique<std::atomic<uint64_t>[]>(pieceCount(split));
  for (size_t k = 0; k < pieceCount(split); ++k) split.starts[k].store(kUnknownStart, std::memory_order_relaxed);
  split.slots.resize(pieceCount(split));
  split.window = size_t{threads} + 4;  // no helper waits while this thread hears ahead, and few pages wait
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < threads && i < pieceCount(split); ++i) helpers.emplace_back(helpHearing, &split);
  XalHeardPiece whole;
  const XalClock::time_point begun = XalClock::now();
  XalHeardPiece piece = hearHere(&split, whole, 0, endOf(&split, 0));
  {
    std::lock_guard<std::mutex> held(split.lock);
    split.pieceTime = XalClock::now() - begun;
  }
  uint64_t handedBack = 0;
  for (;;) {
    appendPiece(&whole, &piece);
    if (whole.result.diagnostics.size() >= kMostDiagnostics) split.allKept.store(true, std::memory_order_relaxed);
    if (!whole.through) break;
    handBack(setup, whole.next, &handedBack);
    // The piece that starts where the hearing stands, or the first that starts past it.
    size_t k = static_cast<size_t>(whole.next / pieceBytes);
    if (k < pieceCount(split) && pieceStart(&split, k) < whole.next) ++k;
    if (k < pieceCount(split) && pieceStart(&split, k) == whole.next) {
      piece = takePiece(&split, whole, k);
    } else {
      {
        std::lock_guard<std::mutex> held(split.lock);
        comeTo(&split, k);
      }
      piece = hearHere(&split, whole, whole.next, k < pieceCount(split) ? pieceStart(&split, k) : UINT64_MAX);
    }
  }
  stopHelpers(&split, &helpers);
  return finishHearing(&whole, setup, bytes);
}

}  // namespace xal::check
