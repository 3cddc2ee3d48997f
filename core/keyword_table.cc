// Keyword lookup through a hash table built at compile time: one probe or two
// per field instead of a walk over the whole table.
#include "core/keyword_table.h"

#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/identifier.h"

namespace xal::keyword_table {

namespace {

constexpr size_t kSlots = 256;  // power of two, well above kCount

constexpr size_t hashOf(const char* text, size_t length) {
  size_t h = length * 0x9E37u;
  h ^= static_cast<unsigned char>(text[0]) * 0x3Bu;
  h ^= static_cast<unsigned char>(text[length - 1]) * 0x1F1u;
  h ^= static_cast<unsigned char>(text[length / 2]) * 0x6Du;
  return (h ^ (h >> 7)) & (kSlots - 1);
}

template <class Word>
bool sameWord(const char* a, const char* b) {
  Word x;
  Word y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x == y;
}

// Equal texts of 1 to 16 bytes, compared as two words that may overlap.
bool sameBytes(const char* a, const char* b, size_t length) {
  if (length >= 8) return sameWord<uint64_t>(a, b) && sameWord<uint64_t>(a + length - 8, b + length - 8);
  if (length >= 4) return sameWord<uint32_t>(a, b) && sameWord<uint32_t>(a + length - 4, b + length - 4);
  if (length >= 2) return sameWord<uint16_t>(a, b) && sameWord<uint16_t>(a + length - 2, b + length - 2);
  return a[0] == b[0];
}

// Slot holds the table index plus one; 0 marks an empty slot.
constexpr std::array<uint8_t, kSlots> buildSlots() {
  std::array<uint8_t, kSlots> slots{};
  for (size_t i = 0; i < kCount; ++i) {
    size_t s = hashOf(kTable[i].word.data(), kTable[i].word.size());
    while (slots[s] != 0) s = (s + 1) & (kSlots - 1);
    slots[s] = static_cast<uint8_t>(i + 1);
  }
  return slots;
}

constexpr std::array<uint8_t, kSlots> kSlotsTable = buildSlots();

#if defined(__SSE2__)
// Every keyword padded with zeros to 16 bytes, for compares of whole vectors.
struct PaddedWord {
  alignas(16) char bytes[16];
};

constexpr std::array<PaddedWord, kCount> buildPadded() {
  std::array<PaddedWord, kCount> padded{};
  for (size_t i = 0; i < kCount; ++i) {
    for (size_t j = 0; j < kTable[i].word.size(); ++j) padded[i].bytes[j] = kTable[i].word[j];
  }
  return padded;
}

constexpr std::array<PaddedWord, kCount> kPadded = buildPadded();

// ASCII letters a-z of 16 bytes turned upper case in place.
void upperCase16(char* at) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i lower =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
  v = _mm_xor_si128(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
}

// find for a text of 1 to 16 bytes with 16 readable: the first `length`
// bytes are compared as one vector.
uint32_t findInVector(const char* text, size_t length) {
  const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const unsigned wanted = (1u << length) - 1;
  for (size_t s = hashOf(text, length);; s = (s + 1) & (kSlots - 1)) {
    const uint8_t entry = kSlotsTable[s];
    if (entry == 0) return 0;
    const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kPadded[entry - 1].bytes));
    const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(t, k)));
    if (kTable[entry - 1].word.size() == length && (same & wanted) == wanted) return kTable[entry - 1].value;
  }
}
#endif

}  // namespace

uint32_t upperCaseAndFind(char* text, size_t length, size_t capacity) {
#if defined(__SSE2__)
  if (capacity >= ((length + 15) & ~size_t{15})) {
    // The buffer holds whole vectors: bytes past the text change too, but they
    // are no part of it.
    for (size_t at = 0; at < length; at += 16) upperCase16(text + at);
    return length == 0 || length > kLongest ? 0 : findInVector(text, length);
  }
#endif
  (void)capacity;
  return upperCaseAndFind(text, length);
}

uint32_t find(const char* text, size_t length) {
  if (length == 0 || length > kLongest) return 0;
  for (size_t s = hashOf(text, length);; s = (s + 1) & (kSlots - 1)) {
    const uint8_t entry = kSlotsTable[s];
    if (entry == 0) return 0;
    const Keyword& k = kTable[entry - 1];
    if (k.word.size() == length && sameBytes(k.word.data(), text, length)) return k.value;
  }
}

}  // namespace xal::keyword_table

namespace {

// ASCII letters a-z of eight bytes at once turned upper case; every other
// byte, 0x80 and above included, stays as it is.
uint64_t upperCaseWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t low7 = w & (0x7F * kOnes);
  const uint64_t fromA = low7 + (0x80 - 'a') * kOnes;      // high bit: byte >= 'a'
  const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // high bit: byte > 'z'
  const uint64_t lower = (fromA ^ pastZ) & ~w & (0x80 * kOnes);
  return w ^ (lower >> 2);  // 0x80 >> 2 is the case bit 0x20
}

template <class Word>
void upperCaseAt(char* at) {
  Word w;
  std::memcpy(&w, at, sizeof w);
  w = static_cast<Word>(upperCaseWord(w));
  std::memcpy(at, &w, sizeof w);
}

}  // namespace

uint32_t xal::keyword_table::upperCaseAndFind(char* text, size_t length) {
  if (length >= 8) {
    // Words of eight; the last one overlaps the one before, as upper-casing twice changes nothing.
    for (size_t at = 0;; at += 8) {
      if (at + 8 > length) at = length - 8;
      upperCaseAt<uint64_t>(text + at);
      if (at + 8 == length) break;
    }
  } else {
    // Four, two and one bytes, as the length's bits say.
    char* at = text;
    if (length & 4) {
      upperCaseAt<uint32_t>(at);
      at += 4;
    }
    if (length & 2) {
      upperCaseAt<uint16_t>(at);
      at += 2;
    }
    if (length & 1) upperCaseAt<uint8_t>(at);
  }
  return find(text, length);
}

uint32_t fnXalEditGetID(char* text) { return xal::keyword_table::upperCaseAndFind(text, std::strlen(text)); }
