// Chunks go round in turns of n + 1: the first of each turn is the parse's
// own to read, the others are helper 0 to n - 1's. Helper h reads chunks
// h + 1, h + 1 + (n + 1), ... into two slots of its own in turn; the parse
// takes them in order and hands a slot back once it has taken or passed its
// chunk.
#include "core/fast/parallel_parse.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/fast/mapped_source.h"
#include "core/fast/mapped_trail.h"
#include "core/fast/state_word.h"
#include "core/parse_frame.h"

namespace {

constexpr unsigned kMostHelpers = 4;
constexpr unsigned kSlots = 2;         // per helper: one being taken while the next is read
constexpr size_t kPassesForgiven = 4;  // chunks passed over, beyond one in four taken

enum SlotState : uint32_t { SLOT_EMPTY, SLOT_FULL, SLOT_STOP };

struct Slot {
  XalOut records;             // the chunk's records, in the record file's layout
  XalOut echo;                // their echo lines
  XalChunkList kept;          // or the records themselves
  const char* end = nullptr;  // where they end: the next record's first byte
  bool stopped = false;       // a record that is not plain starts at `end`
  std::atomic<uint32_t> state{SLOT_EMPTY};
};

struct Helper {
  XalChunkRead* read = nullptr;
  unsigned index = 0;
  pthread_t thread{};
  XalParse* parse = nullptr;  // its buffers are large: kept off the stack
  XalArena arena;
  XalOut console;       // in memory: a record that prints anything is not plain
  bool writes = false;  // the parse writes its records as they complete: so does the helper, into its slot
  Slot slots[kSlots];
};

}  // namespace

struct XalChunkRead {
  size_t blockSize = 0;  // the source's, for the helpers' views
  const char* start = nullptr;
  const char* end = nullptr;
  const XalEntryReader* reader = nullptr;
  unsigned helpers = 0;
  unsigned started = 0;
  std::atomic<bool> stopping{false};
  size_t next = 1;  // the chunk the parse takes next
  size_t taken = 0;
  size_t passed = 0;
  const char* nextStart = nullptr;
  Helper helper[kMostHelpers];
};

namespace xal::parallel_parse {

namespace {

void readChunk(Helper* h, Slot* slot, size_t k) {
  const XalChunkRead* read = h->read;
  const char* from = chunkStart(read->start, read->end, k);
  const char* upTo = chunkStart(read->start, read->end, k + 1);
  for (XalOut* out : {&slot->records, &slot->echo}) {
    out->used = 0;
    out->failed = false;
  }
  slot->kept = XalChunkList{};
  slot->end = from;
  slot->stopped = from == read->end;  // past the last line feed: the parse reads on alone
  if (slot->stopped) return;
  if (upTo > from) {
    const XalTrail pages{read->start, read->end, read->start, nullptr};
    xal::mapped_trail::prefetch(&pages, from, static_cast<size_t>(upTo - from));
  }
  h->parse->recordFile = h->writes ? &slot->records : nullptr;
  h->parse->echo = &slot->echo;
  h->console.used = 0;
  h->console.failed = false;
  xal::source_stream::openInPlace(&h->parse->source, from, static_cast<size_t>(read->end - from), read->blockSize,
                                  nullptr, static_cast<uint64_t>(from - read->start));
  slot->end = read->reader->readPlain(read->reader, h->parse, upTo, &slot->kept, &slot->stopped);
  xal::source_stream::close(&h->parse->source);
}

void* readChunks(void* argument) {
  auto* h = static_cast<Helper*>(argument);
  XalChunkRead* read = h->read;
  for (size_t turn = 0;; ++turn) {
    Slot* slot = &h->slots[turn % kSlots];
    xal::state_word::waitWhile(&slot->state, SLOT_FULL);
    if (read->stopping.load(std::memory_order_acquire)) return nullptr;
    const size_t k = turn * (read->helpers + 1) + h->index + 1;
    readChunk(h, slot, k);
    const bool last = slot->end == read->end && slot->stopped;
    xal::state_word::set(&slot->state, SLOT_FULL);
    if (last) return nullptr;  // the parse never waits for a later chunk
  }
}

bool prepare(Helper* h, XalChunkRead* read, unsigned index, bool writes, const XalArena* arena) {
  h->read = read;
  h->index = index;
  h->parse = new (std::nothrow) XalParse;
  if (h->parse == nullptr) return false;
  h->arena.pages = arena->pages;  // the parse's arena takes its chunks over
  xal::out_stream::openMemory(&h->console);
  h->writes = writes;
  for (Slot& slot : h->slots) {
    xal::out_stream::openMemory(&slot.records);
    xal::out_stream::openMemory(&slot.echo);
  }
  xal::parse_frame::beginHelper(h->parse, &h->arena, &h->console, &h->slots[0].echo, nullptr);
  return true;
}

// The parse stands at the first byte of the chunk in `slot`: it goes on from
// where the chunk's records end.
void take(const Slot* slot, XalParse* parse, XalChunkList* taken) {
  // A stream in memory that never grew has no buffer at all.
  if (slot->records.used > 0) xal::out_stream::write(parse->recordFile, slot->records.buffer, slot->records.used);
  if (slot->echo.used > 0) xal::out_stream::write(parse->echo, slot->echo.buffer, slot->echo.used);
  *taken = slot->kept;
  XalSource* source = &parse->source;
  source->pos = slot->end;
  if (source->end < source->pos) source->end = source->pos;
  if (source->holder != nullptr && source->holder->moved != nullptr)
    source->holder->moved(source->holder, source->pos, nullptr);
}

// The first byte after the first line feed at or after `at`; `end` when none.
const char* lineAfter(const char* at, const char* end) {
  const void* lineFeed = std::memchr(at, '\n', static_cast<size_t>(end - at));
  return lineFeed != nullptr ? static_cast<const char*>(lineFeed) + 1 : end;
}

bool holdsTwoTabs(const char* line, const char* end) {
  int tabs = 0;
  for (; line < end && *line != '\n'; ++line) {
    if (*line == '\t' && ++tabs == 2) return true;
  }
  return false;
}

}  // namespace

const char* chunkStart(const char* start, const char* end, size_t k) {
  if (k == 0) return start;
  const auto size = static_cast<size_t>(end - start);
  if (k > size / kChunkBytes) return end;
  const char* nominal = start + k * kChunkBytes;
  const char* first = lineAfter(nominal, end);
  const char* searchEnd = static_cast<size_t>(end - nominal) > 2 * kChunkBytes ? nominal + 2 * kChunkBytes : end;
  for (const char* line = first; line < searchEnd; line = lineAfter(line, end)) {
    if (holdsTwoTabs(line, end)) return line;
  }
  return first;
}

XalChunkRead* start(const XalParse* parse, const XalEntryReader* reader, unsigned helpers) {
  const XalSource& source = parse->source;
  const auto size = static_cast<size_t>(source.inPlaceEnd - source.inPlaceStart);
  if (helpers == 0 || !source.direct || size < kXalLargeSource || source.pos != source.inPlaceStart) return nullptr;
  auto* read = new (std::nothrow) XalChunkRead;
  if (read == nullptr) return nullptr;
  read->blockSize = source.blockSize;
  read->start = source.inPlaceStart;
  read->end = source.inPlaceEnd;
  read->reader = reader;
  read->helpers = helpers < kMostHelpers ? helpers : kMostHelpers;
  read->nextStart = chunkStart(read->start, read->end, 1);
  for (unsigned i = 0; i < read->helpers; ++i) {
    Helper* h = &read->helper[i];
    if (!prepare(h, read, i, parse->recordFile != nullptr, parse->arena) ||
        pthread_create(&h->thread, nullptr, readChunks, h) != 0) {
      stop(read, nullptr);
      return nullptr;
    }
    ++read->started;
  }
  return read;
}

const char* nextStart(const XalChunkRead* read) { return read->nextStart; }

const char* takeReady(XalChunkRead* read, XalParse* parse, XalChunkList* taken) {
  const XalSource* source = &parse->source;
  while (source->direct && read->nextStart != read->end) {
    if (source->pos < read->nextStart) return read->nextStart;
    const size_t k = read->next;
    const size_t turn = k / (read->helpers + 1);
    const size_t place = k % (read->helpers + 1);
    if (place == 0) {  // the parse's own chunk: it reads on to the next one
      read->next = k + 1;
      read->nextStart = chunkStart(read->start, read->end, k + 1);
      continue;
    }
    Slot* slot = &read->helper[place - 1].slots[turn % kSlots];
    xal::state_word::waitWhile(&slot->state, SLOT_EMPTY);
    const bool usable = source->pos == read->nextStart && !slot->records.failed && !slot->echo.failed;
    if (usable) {
      take(slot, parse, taken);
      ++read->taken;
    } else {
      ++read->passed;
    }
    // A table whose chunks are mostly guessed wrong is read alone: kept
    // records of a chunk passed over would only take memory.
    const bool alone = (usable && slot->stopped) || read->passed > kPassesForgiven + read->taken / 4;
    xal::state_word::set(&slot->state, SLOT_EMPTY);
    read->next = k + 1;
    read->nextStart = chunkStart(read->start, read->end, k + 1);
    if (alone) return nullptr;
    if (usable) return read->nextStart;  // one chunk a call: the caller links its records
  }
  return nullptr;
}

size_t stop(XalChunkRead* read, XalArena* keeper) {
  if (read == nullptr) return 0;
  read->stopping.store(true, std::memory_order_release);
  for (Helper& h : read->helper) {
    for (Slot& slot : h.slots) xal::state_word::set(&slot.state, SLOT_STOP);
  }
  for (unsigned i = 0; i < read->started; ++i) pthread_join(read->helper[i].thread, nullptr);
  for (Helper& h : read->helper) {
    for (Slot& slot : h.slots) {
      xal::out_stream::close(&slot.records);
      xal::out_stream::close(&slot.echo);
    }
    xal::out_stream::close(&h.console);
    if (keeper != nullptr) {
      xal::zero_alloc::adopt(keeper, &h.arena);
    } else {
      xal::zero_alloc::release(&h.arena);
    }
    delete h.parse;
  }
  const size_t taken = read->taken;
  delete read;
  return taken;
}

}  // namespace xal::parallel_parse
