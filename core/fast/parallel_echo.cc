// Helper h formats batches h, h + n, h + 2n, ... into two slots of its own in
// turn; the caller takes batch b from helper b mod n. A helper that runs past
// the last record marks its next slot as the end, which is where the caller
// looks next.
#include "core/fast/parallel_echo.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <new>

#include "core/fast/descriptor_out.h"
#include "core/fast/state_word.h"

namespace {

constexpr unsigned kHelpers = 2;
constexpr unsigned kSlots = 2;  // per helper: one being written out while the next is formatted

enum SlotState : uint32_t { SLOT_EMPTY, SLOT_FULL, SLOT_END };

struct Slot {
  XalOut out;
  const void* first = nullptr;  // the batch's first record, for a batch the caller echoes itself
  std::atomic<uint32_t> state{SLOT_EMPTY};
};

struct EchoWalk;

struct Helper {
  EchoWalk* walk = nullptr;
  unsigned index = 0;
  pthread_t thread{};
  XalTrail trail;
  XalTrailFollower followers[kSlots];
  Slot slots[kSlots];
};

struct EchoWalk {
  const XalRecordWalk* records = nullptr;
  std::atomic<uint32_t> helpers{0};  // how many run, set once all are started
  Helper helper[kHelpers];
};

void* formatBatches(void* argument) {
  auto* h = static_cast<Helper*>(argument);
  EchoWalk* walk = h->walk;
  xal::state_word::waitWhile(&walk->helpers, 0);
  const unsigned n = walk->helpers.load(std::memory_order_acquire);
  unsigned turn = 0;
  const XalRecordWalk* records = walk->records;
  const void* record = records->first;
  for (unsigned b = 0; record != nullptr; ++b) {
    if (b % n != h->index) {
      record = records->write(records, record, xal::parallel_echo::kBatchRecords, nullptr, nullptr);
      continue;
    }
    Slot* slot = &h->slots[turn];
    xal::state_word::waitWhile(&slot->state, SLOT_FULL);
    slot->first = record;
    slot->out.used = 0;
    record = records->write(records, record, xal::parallel_echo::kBatchRecords, nullptr, &slot->out);
    xal::state_word::set(&slot->state, SLOT_FULL);
    turn = (turn + 1) % kSlots;
  }
  Slot* next = &h->slots[turn];
  xal::state_word::waitWhile(&next->state, SLOT_FULL);
  xal::state_word::set(&next->state, SLOT_END);
  return nullptr;
}

// Writes every batch in order; a batch whose slot ran out of memory is echoed here.
void writeBatches(EchoWalk* walk, unsigned n, XalOut* console) {
  for (unsigned b = 0;; ++b) {
    Slot* slot = &walk->helper[b % n].slots[(b / n) % kSlots];
    xal::state_word::waitWhile(&slot->state, SLOT_EMPTY);
    if (slot->state.load(std::memory_order_acquire) == SLOT_END) return;
    if (slot->out.failed) {
      walk->records->write(walk->records, slot->first, xal::parallel_echo::kBatchRecords, nullptr, console);
    } else {
      xal::out_stream::write(console, slot->out.buffer, slot->out.used);
    }
    xal::state_word::set(&slot->state, SLOT_EMPTY);
  }
}

}  // namespace

namespace xal::parallel_echo {

bool walkInParallel(const XalRecordWalk* records, XalOut* console, const XalTrail* trail) {
  auto* walk = new (std::nothrow) EchoWalk;
  if (walk == nullptr) return false;
  walk->records = records;
  unsigned started = 0;
  for (; started < kHelpers; ++started) {
    Helper* h = &walk->helper[started];
    h->walk = walk;
    h->index = started;
    h->trail = trail != nullptr ? *trail : XalTrail{};
    for (unsigned s = 0; s < kSlots; ++s)
      xal::descriptor_out::openMemoryFollowing(&h->slots[s].out, &h->followers[s], &h->trail);
    if (pthread_create(&h->thread, nullptr, formatBatches, h) != 0) break;
  }
  if (started > 0) {
    xal::state_word::set(&walk->helpers, started);
    writeBatches(walk, started, console);
  } else {
    xal::state_word::set(&walk->helpers, 0);
  }
  for (unsigned i = 0; i < started; ++i) pthread_join(walk->helper[i].thread, nullptr);
  for (Helper& h : walk->helper) {
    for (Slot& slot : h.slots) xal::out_stream::close(&slot.out);
  }
  delete walk;
  return started > 0;
}

}  // namespace xal::parallel_echo
