/* The quick pass over a file's records: one loop over each record's parts,
 * a text's end and any byte that would have ended its source field found by
 * one strcspn, nothing copied. Whatever it cannot pass, xal_record_check_in
 * reads again, so every fault is told by that one reader. */
#include <string.h>

#include "record_scan.h"
#include "xal/records.h"

enum { END_OF_INPUT_BYTE = 0x1A }; /* a text-mode reader stops at it */

static const char kSentinel[] = "END OF FILE";

void xal_walk_start(xal_walk* walk, const xal_layout* layout, unsigned flags, const unsigned char* bytes, size_t end,
                    size_t scan_end) {
  unsigned i;
  memset(walk, 0, sizeof *walk);
  walk->layout = layout;
  walk->flags = flags;
  walk->bytes = bytes;
  walk->end = end;
  walk->scan_end = scan_end;
  for (i = 0; i < layout->text_count; ++i) {
    walk->stops[i][0] = layout->texts[i].delimiter;
    walk->stops[i][1] = (char)END_OF_INPUT_BYTE;
    walk->stops[i][2] = '\0';
  }
}

/* The length of the text at `at` when it ends inside the bytes and fits its
 * source field; (size_t)-1 when it needs a closer look. */
static size_t quick_text(const xal_walk* walk, size_t at, unsigned index) {
  size_t length;
  if (at >= walk->scan_end) return (size_t)-1;
  /* stops at the first 0x00 at the latest, which lies before scan_end */
  length = strcspn((const char*)walk->bytes + at, walk->stops[index]);
  if (walk->bytes[at + length] != 0 || length >= walk->end - at) return (size_t)-1;
  if (length > walk->layout->texts[index].longest) return (size_t)-1;
  if (length == sizeof kSentinel - 1 && memcmp(walk->bytes + at, kSentinel, length) == 0) return (size_t)-1;
  return length;
}

/* The size of the record at `offset` when it is whole and sound, its
 * identifier in *identifier; 0 when it needs a closer look. */
static size_t quick_record(const xal_walk* walk, size_t offset, uint32_t* identifier) {
  const xal_layout* layout = walk->layout;
  const unsigned char* bytes = walk->bytes;
  size_t at = offset;
  unsigned i;
  for (i = 0; i < layout->part_count; ++i) {
    const xal_part part = layout->parts[i];
    if (part.kind == XAL_LAYOUT_WORD) {
      uint32_t word;
      if (walk->end - at < 4) return 0;
      word = xal_word_at(bytes + at);
      if (part.index < 0) {
        *identifier = word;
      } else if (layout->word_is_zero[part.index] && word != 0) {
        return 0;
      }
      at += 4;
    } else if (part.kind == XAL_LAYOUT_TEXT) {
      const size_t length = quick_text(walk, at, (unsigned)part.index);
      if (length == (size_t)-1) return 0;
      at += length + 1;
    } else {
      uint32_t word;
      do {
        if (walk->end - at < 4) return 0;
        word = xal_word_at(bytes + at);
        at += 4;
      } while (word != 0);
    }
  }
  if (layout->death_number && *identifier == layout->kind) return 0;
  if ((walk->flags & XAL_ANY_CLASS) == 0 && (*identifier & XAL_CLASS_MASK) != layout->kind) return 0;
  return at - offset;
}

int xal_walk_records(xal_walk* walk, xal_fault* fault) {
  while (walk->at < walk->end) {
    uint32_t identifier = 0;
    size_t size = quick_record(walk, walk->at, &identifier);
    if (size == 0) {
      xal_record record;
      const int result = xal_record_check_in(walk->layout, walk->bytes, walk->end, walk->at, walk->count + 1,
                                             walk->flags, &record, fault);
      if (result != XAL_OK) return result;
      size = record.size;
      identifier = record.identifier;
    }
    if (walk->offsets != NULL) {
      /* the room is for records of the smallest size, so this never fails */
      if (walk->count == walk->room) return XAL_NO_MEMORY;
      walk->offsets[walk->count] = walk->at;
      walk->entries[walk->count].identifier = identifier;
      walk->entries[walk->count].index = (uint32_t)walk->count;
    }
    walk->at += size;
    ++walk->count;
  }
  return XAL_OK;
}
