/* One record read in place and checked: it is whole when every part of its
 * layout lies in the file, and a source can give it when every text fits the
 * field its compiler reads it into (not longer than the buffer, no delimiter,
 * no 0x1A, not "END OF FILE") and every word is one that some field yields. */
#include <string.h>

#include "record_scan.h"
#include "tables.h"
#include "xal/records.h"

enum { END_OF_INPUT_BYTE = 0x1A }; /* a text-mode reader stops at it */

/* Compared without its closing 0x00, so 11 bytes count. Only a text that is exactly these bytes in
   this case matches; "End Of File" or a longer text that contains the words passes. */
static const char kSentinel[] = "END OF FILE";

/* What the read found beyond the record itself: where each word lies, and the
 * first byte in each text that ends a source field early. */
typedef struct part_marks {
  /* Filled by read_parts for the words the layout places, so that check_words can name the byte
     where a bad word lies. The identifier has no entry, since it starts the record and its offset
     is the record's own. */
  size_t word_offsets[XAL_MOST_WORDS];
  size_t special[XAL_MOST_TEXTS]; /* index in the text, or the text's length: none */
} part_marks;

/* Takes the record's number and offset as start_record left them, so that must have run first.
   Emptying the message matters because xal_message_add appends after whatever text it finds there. */
static void set_fault(xal_fault* fault, const xal_record* record, size_t offset) {
  fault->record_number = record->number;
  fault->record_offset = record->offset;
  fault->offset = offset;
  fault->message[0] = '\0';
}

/* Called with fewer than four bytes left, so the count in the message is 0 to 3: with 10 bytes in
   the file and the word at offset 8, it says "2 of its 4 bytes". */
static int short_word(size_t size, size_t at, const char* name, const xal_record* record, xal_fault* fault) {
  set_fault(fault, record, at);
  xal_message_add(fault, "the file ends inside the ");
  xal_message_add(fault, name);
  xal_message_add(fault, " (");
  xal_message_number(fault, size - at);
  xal_message_add(fault, " of its 4 bytes) at byte offset ");
  xal_message_number(fault, at);
  return XAL_BAD_FILE;
}

/* The fault points at the text's first byte, not at the end of the file where the 0x00 was missed,
   since that start is the last place known to be good. */
static int unended_text(size_t at, const char* name, const xal_record* record, xal_fault* fault) {
  set_fault(fault, record, at);
  xal_message_add(fault, "the ");
  xal_message_add(fault, name);
  xal_message_add(fault, " text that starts at byte offset ");
  xal_message_number(fault, at);
  xal_message_add(fault, " runs to the end of the file without the 0x00 that ends it");
  return XAL_BAD_FILE;
}

/* The list words up to the zero word that closes them. */
static int read_list(const xal_layout* layout, const unsigned char* bytes, size_t size, size_t* at, xal_record* record,
                     xal_fault* fault) {
  /* The list stays in the caller's bytes and is not copied, so the record is usable only while
     those bytes are. It may start at any address, which is why its words are read through
     xal_word_at and not through a uint32_t pointer. */
  record->list = bytes + *at;
  record->list_offset = *at;
  for (;;) {
    /* The subtraction cannot wrap, because *at moves on by four only after this test has found
       four bytes there. */
    if (size - *at < 4) {
      char name[64];
      size_t length = strlen(layout->list_item);
      /* Cuts the item's name to 24 bytes. The words added after it take 31 with their 0x00, so at
         most 55 of the 64 bytes are used. */
      if (length > sizeof name - 40) length = sizeof name - 40;
      memcpy(name, layout->list_item, length);
      memcpy(name + length, " list (no zero word closes it)", sizeof " list (no zero word closes it)");
      return short_word(size, *at, name, record, fault);
    }
    if (xal_word_at(bytes + *at) == 0) {
      *at += 4;
      return XAL_OK;
    }
    *at += 4;
    /* Counts from the zero that start_record set. The closing zero word is stepped over but not
       counted, so an empty list has a count of 0 and still takes four bytes. */
    ++record->list_count;
  }
}

/* Reads the parts of the record at `offset` in layout order. */
static int read_parts(const xal_layout* layout, const unsigned char* bytes, size_t size, size_t offset,
                      xal_record* record, part_marks* marks, xal_fault* fault) {
  /* The offset must not be past `size`, or the first `size - at` would wrap to a huge number. From
     there each part is found to fit before `at` passes it, so `at` never exceeds `size`. */
  size_t at = offset;
  unsigned i;
  for (i = 0; i < layout->part_count; ++i) {
    const xal_part part = layout->parts[i];
    if (part.kind == XAL_LAYOUT_WORD) {
      /* A negative index marks the identifier, which has no name in word_names and no slot in the
         record's words. */
      const char* name = part.index < 0 ? "identifier" : layout->word_names[part.index];
      if (size - at < 4) return short_word(size, at, name, record, fault);
      if (part.index < 0) {
        record->identifier = xal_word_at(bytes + at);
      } else {
        record->words[part.index] = xal_word_at(bytes + at);
        marks->word_offsets[part.index] = at;
      }
      at += 4;
    } else if (part.kind == XAL_LAYOUT_TEXT) {
      const xal_text_rule* rule = &layout->texts[part.index];
      size_t length = 0;
      size_t special = 0;
      /* A delimiter or 0x1A inside the text is no failure here, only noted in `special`. Whether
         the record is whole is settled first, and check_text judges the contents later. */
      if (!xal_scan_text(bytes + at, size - at, rule->delimiter, END_OF_INPUT_BYTE, &length, &special)) {
        return unended_text(at, rule->name, record, fault);
      }
      record->texts[part.index].bytes = (const char*)(bytes + at);
      record->texts[part.index].length = length;
      record->texts[part.index].offset = at;
      marks->special[part.index] = special;
      /* The extra one steps over the 0x00, so an empty text still takes one byte and the next part
         can start at an odd offset. */
      at += length + 1;
    } else {
      int result = read_list(layout, bytes, size, &at, record, fault);
      if (result != XAL_OK) return result;
    }
  }
  /* An identifier, the text "AB" and a list of one word add up to 4 + 3 + 8 = 15 bytes, with the
     closing 0x00 and zero word included. */
  record->size = at - offset;
  return XAL_OK;
}

static const char* byte_words(char c) {
  if (c == '\t') return "a tab";
  if (c == '\n') return "a line feed";
  return "the byte 0x1A";
}

/* Whether a source field read like `rule` can hold the text; the fault if not. */
static int check_text(const xal_text_rule* rule, const xal_text* text, size_t special, const xal_record* record,
                      xal_fault* fault) {
  /* A text of exactly `longest` bytes passes. Length is tested first, so a text that is both too
     long and holds a delimiter is reported as too long. */
  if (text->length > rule->longest) {
    set_fault(fault, record, text->offset);
    xal_message_add(fault, "the ");
    xal_message_add(fault, rule->name);
    xal_message_add(fault, " is ");
    xal_message_number(fault, text->length);
    xal_message_add(fault, " bytes long, more than the ");
    xal_message_number(fault, rule->longest);
    xal_message_add(fault, " its compiler reads at byte offset ");
    xal_message_number(fault, text->offset);
    return XAL_BAD_FILE;
  }
  /* `special` equals the length when the scan found nothing, so this holds only for a real find.
     For a text at offset 100 with a tab at index 3, the fault points at byte 103. */
  if (special < text->length) {
    const char c = text->bytes[special];
    set_fault(fault, record, text->offset + special);
    xal_message_add(fault, byte_words(c));
    xal_message_add(fault, " in the ");
    xal_message_add(fault, rule->name);
    xal_message_add(fault, " at byte offset ");
    xal_message_number(fault, text->offset + special);
    if (c == END_OF_INPUT_BYTE) {
      xal_message_add(fault, " (a source ends at that byte)");
    } else {
      xal_message_add(fault, " (a source ends the ");
      xal_message_add(fault, rule->name);
      xal_message_add(fault, " at ");
      xal_message_add(fault, byte_words(c));
      xal_message_add(fault, ")");
    }
    return XAL_BAD_FILE;
  }
  if (text->length == sizeof kSentinel - 1 && memcmp(text->bytes, kSentinel, sizeof kSentinel - 1) == 0) {
    set_fault(fault, record, text->offset);
    xal_message_add(fault, "the ");
    xal_message_add(fault, rule->name);
    xal_message_add(fault, " is \"END OF FILE\", which ends a source table at byte offset ");
    xal_message_number(fault, text->offset);
    return XAL_BAD_FILE;
  }
  return XAL_OK;
}

/* Runs after the texts have passed and stops at the first fault. XAL_ANY_CLASS lifts only the last
   test, that of the class; the bare class number and the words that must be 0 are refused whatever
   the flags. */
static int check_words(const xal_layout* layout, const xal_record* record, const part_marks* marks, unsigned flags,
                       xal_fault* fault) {
  unsigned i;
  /* A table whose identifier is its class plus a non-zero number never gives the bare class. */
  if (layout->death_number && record->identifier == layout->kind) {
    set_fault(fault, record, record->offset);
    xal_message_add(fault, "the identifier ");
    xal_message_hex(fault, layout->kind);
    xal_message_add(fault, " is the ");
    xal_message_add(fault, layout->word);
    xal_message_add(fault, " class with the number 0, which no ");
    xal_message_add(fault, layout->word);
    xal_message_add(fault, " line gives at byte offset ");
    xal_message_number(fault, record->offset);
    return XAL_BAD_FILE;
  }
  for (i = 0; i < layout->word_count; ++i) {
    /* Words the layout does not mark as zero are accepted with any value. */
    if (!layout->word_is_zero[i] || record->words[i] == 0) continue;
    set_fault(fault, record, marks->word_offsets[i]);
    xal_message_add(fault, "the ");
    xal_message_add(fault, layout->word_names[i]);
    xal_message_add(fault, " is not 0, which every ");
    xal_message_add(fault, layout->word);
    xal_message_add(fault, " record holds at byte offset ");
    xal_message_number(fault, marks->word_offsets[i]);
    return XAL_BAD_FILE;
  }
  if ((flags & XAL_ANY_CLASS) == 0 && (record->identifier & XAL_CLASS_MASK) != layout->kind) {
    set_fault(fault, record, record->offset);
    xal_message_add(fault, "the identifier ");
    xal_message_hex(fault, record->identifier);
    xal_message_add(fault, " is not of the ");
    xal_message_add(fault, layout->word);
    xal_message_add(fault, " class at byte offset ");
    xal_message_number(fault, record->offset);
    return XAL_BAD_FILE;
  }
  return XAL_OK;
}

static void start_record(xal_record* record, size_t offset, size_t number) {
  /* Clearing everything is needed for more than tidiness: read_list increments list_count without
     setting it, and split_identifier leaves the sequence alone for tables that are not numbered. */
  memset(record, 0, sizeof *record);
  record->number = number;
  record->offset = offset;
}

/* For a numbered table the two masks are complements, so keyword and sequence joined with | give
   back the identifier. Otherwise the whole identifier is the keyword and the sequence stays 0. */
static void split_identifier(const xal_layout* layout, xal_record* record) {
  record->word_count = layout->word_count;
  record->text_count = layout->text_count;
  if (layout->numbered) {
    record->keyword = record->identifier & ~XAL_SEQUENCE_MASK;
    record->sequence = record->identifier & XAL_SEQUENCE_MASK;
  } else {
    record->keyword = record->identifier;
  }
}

/* A record cut short gives XAL_PARTIAL with the fault already written, so a caller still reading
   the file can fetch more bytes and try again from the same offset. In that case the record is
   only partly filled, and its word and text counts are still 0. */
int xal_record_check_in(const xal_layout* layout, const void* bytes, size_t available, size_t offset, size_t number,
                        unsigned flags, xal_record* record, xal_fault* fault) {
  part_marks marks;
  unsigned i;
  int result;
  start_record(record, offset, number);
  /* every fault of the read itself is the file ending inside the record */
  if (read_parts(layout, (const unsigned char*)bytes, available, offset, record, &marks, fault) != XAL_OK) {
    return XAL_PARTIAL;
  }
  split_identifier(layout, record);
  for (i = 0; i < layout->text_count; ++i) {
    result = check_text(&layout->texts[i], &record->texts[i], marks.special[i], record, fault);
    if (result != XAL_OK) return result;
  }
  return check_words(layout, record, &marks, flags, fault);
}

int xal_record_read(uint32_t kind, const void* bytes, size_t size, size_t offset, size_t number, unsigned flags,
                    xal_record* record, xal_fault* fault) {
  const xal_layout* layout = xal_layout_of(kind);
  int result;
  if (layout == NULL) return XAL_NO_LAYOUT;
  if (offset >= size) return XAL_END;
  result = xal_record_check_in(layout, bytes, size, offset, number, flags, record, fault);
  /* The caller passed all the bytes there are, so no more can come and a partial record is a bad
     one. */
  return result == XAL_PARTIAL ? XAL_BAD_FILE : result;
}

/* Makes no bounds checks, so the record must already have been found whole. The identifier is
   taken from the first four bytes, which relies on the layout placing it first. make_index feeds
   each result back in as the next record's offset. */
size_t xal_record_end(const xal_layout* layout, const unsigned char* bytes, size_t offset, uint32_t* identifier) {
  size_t at = offset;
  unsigned i;
  *identifier = xal_word_at(bytes + at);
  for (i = 0; i < layout->part_count; ++i) {
    const unsigned char kind = layout->parts[i].kind;
    if (kind == XAL_LAYOUT_WORD) {
      at += 4;
    } else if (kind == XAL_LAYOUT_TEXT) {
      at += strlen((const char*)(bytes + at)) + 1;
    } else {
      while (xal_word_at(bytes + at) != 0) at += 4;
      at += 4;
    }
  }
  return at;
}

/* Goes through read_parts again to fill the record, but drops its result and fault because a
   record known to be whole cannot fail there. The text and word rules are not applied again. */
void xal_record_at(const xal_layout* layout, const void* bytes, size_t size, size_t offset, size_t number,
                   xal_record* record) {
  part_marks marks;
  xal_fault unused;
  start_record(record, offset, number);
  (void)read_parts(layout, (const unsigned char*)bytes, size, offset, record, &marks, &unused);
  split_identifier(layout, record);
}

/* One past the last 0x00 of the bytes, 0 when they hold none: no text's scan
 * runs past it. A record file's last byte is its last record's 0x00. */
static size_t scan_end_of(const unsigned char* bytes, size_t size) {
  /* For the bytes 41 00 42 43 the end steps back from 4 to 2, just past the 0x00. When the last
     byte is 0x00 the loop stops at once. */
  size_t end = size;
  while (end > 0 && bytes[end - 1] != 0) --end;
  return end;
}

int xal_records_check(uint32_t kind, const void* bytes, size_t size, unsigned flags, size_t* count, xal_fault* fault) {
  const xal_layout* layout = xal_layout_of(kind);
  xal_walk walk;
  int result;
  *count = 0;
  if (layout == NULL) return XAL_NO_LAYOUT;
  xal_walk_start(&walk, layout, flags, (const unsigned char*)bytes, size,
                 scan_end_of((const unsigned char*)bytes, size));
  result = xal_walk_records(&walk, fault);
  *count = walk.count;
  /* The count has been stored before this, so on a fault it tells how many records the walk had
     counted by then. */
  return result == XAL_PARTIAL ? XAL_BAD_FILE : result;
}
