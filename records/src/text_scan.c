/* The scan of a record's text: eight bytes at a time, looking at once for the
 * 0x00 that ends it and for the bytes that would have ended its source field. */
#include <string.h>

#include "record_scan.h"

typedef uint64_t chunk;

static const chunk kOnes = (chunk)0x0101010101010101u;
static const chunk kHighs = (chunk)0x8080808080808080u;

/* Non-zero when one of the eight bytes of `v` is 0. */
static chunk has_zero(chunk v) { return (v - kOnes) & ~v & kHighs; }

static int scan_bytes(const unsigned char* at, size_t from, size_t size, unsigned char delimiter, unsigned char stop,
                      size_t* length, size_t* special) {
  size_t i;
  for (i = from; i < size; ++i) {
    const unsigned char c = at[i];
    if (c == 0) {
      *length = i;
      return 1;
    }
    if ((c == delimiter || c == stop) && *special == (size_t)-1) *special = i;
  }
  return 0;
}

int xal_scan_text(const unsigned char* at, size_t size, char delimiter, char stop, size_t* length, size_t* special) {
  const chunk delimiters = kOnes * (unsigned char)delimiter;
  const chunk stops = kOnes * (unsigned char)stop;
  size_t i = 0;
  *special = (size_t)-1;
  for (; i + sizeof(chunk) <= size; i += sizeof(chunk)) {
    chunk v;
    memcpy(&v, at + i, sizeof v);
    if (has_zero(v) != 0) break;
    if (*special == (size_t)-1 && (has_zero(v ^ delimiters) | has_zero(v ^ stops)) != 0) {
      (void)scan_bytes(at, i, i + sizeof(chunk), (unsigned char)delimiter, (unsigned char)stop, length, special);
    }
  }
  if (!scan_bytes(at, i, size, (unsigned char)delimiter, (unsigned char)stop, length, special)) return 0;
  if (*special == (size_t)-1) *special = *length;
  return 1;
}
