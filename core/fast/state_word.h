// The state word that two threads hand work over with: one sets it, the
// other sleeps until it no longer holds the value it waits on.
#pragma once

#include <atomic>
#include <cstdint>

namespace xal::state_word {

// Returns once `word` holds anything but `value`.
inline void waitWhile(std::atomic<uint32_t>* word, uint32_t value) {
  while (word->load(std::memory_order_acquire) == value) word->wait(value, std::memory_order_acquire);
}

// Sets `word`, and with it what was written before, and wakes every thread asleep on it.
inline void set(std::atomic<uint32_t>* word, uint32_t value) {
  word->store(value, std::memory_order_release);
  word->notify_all();
}

}  // namespace xal::state_word
