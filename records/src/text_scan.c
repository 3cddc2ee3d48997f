/* The scan of a record's text: the C library's memchr finds the 0x00 that
 * ends it, then any byte that would have ended its source field early; both
 * are fast on the texts the compilers write, short or long. */
#include <string.h>

#include "record_scan.h"

int xal_scan_text(const unsigned char* at, size_t size, char delimiter, char stop, size_t* length, size_t* special) {
  const unsigned char* nul = (const unsigned char*)memchr(at, 0, size);
  const unsigned char* first;
  const unsigned char* other;
  if (nul == NULL) return 0;
  *length = (size_t)(nul - at);
  first = (const unsigned char*)memchr(at, (unsigned char)delimiter, *length);
  other = (const unsigned char*)memchr(at, (unsigned char)stop, first != NULL ? (size_t)(first - at) : *length);
  if (other != NULL) first = other;
  *special = first != NULL ? (size_t)(first - at) : *length;
  return 1;
}
