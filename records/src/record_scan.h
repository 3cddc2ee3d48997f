/* The library's inner helpers: little-endian words, the scan of a text up to
 * its 0x00, and the pieces of a fault's message. */
#ifndef XAL_RECORDS_SCAN_H
#define XAL_RECORDS_SCAN_H

#include <stddef.h>
#include <stdint.h>

#include "xal/records.h"

/* The 32-bit little-endian word at `at`, which has four bytes behind it. */
static inline uint32_t xal_word_at(const unsigned char* at) {
  return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

/* Finds the 0x00 that ends the text at `at` within `size` bytes: its length in
 * *length, and in *special the index of the first `delimiter` or `stop` byte
 * before it (the length when there is none). 0 when no 0x00 ends it. */
int xal_scan_text(const unsigned char* at, size_t size, char delimiter, char stop, size_t* length, size_t* special);

/* xal_record_check_in's result for a record that does not lie whole within
 * the bytes available: more may come. */
enum { XAL_PARTIAL = 100 };

/* Reads and checks the record at `offset` of the first `available` bytes. */
int xal_record_check_in(const xal_layout* layout, const void* bytes, size_t available, size_t offset, size_t number,
                        unsigned flags, xal_record* record, xal_fault* fault);

/* Where the record at `offset`, known to be whole, ends; its identifier. */
size_t xal_record_end(const xal_layout* layout, const unsigned char* bytes, size_t offset, uint32_t* identifier);

/* A record known to be whole, read without checks. */
void xal_record_at(const xal_layout* layout, const void* bytes, size_t size, size_t offset, size_t number,
                   xal_record* record);

/* The quick pass over records: each one checked in a single loop over its
 * parts; a record that fails it is read again by xal_record_check_in, which
 * says why. */
typedef struct xal_walk {
  const xal_layout* layout;
  unsigned flags;
  const unsigned char* bytes;
  size_t end;                    /* the bytes available */
  size_t scan_end;               /* bytes[scan_end - 1] is 0x00, so no scan of a text runs past it; 0: none is */
  size_t at;                     /* where the next record starts */
  size_t count;                  /* the records checked */
  size_t* offsets;               /* when not NULL, where each record starts */
  xal_entry* entries;            /* with offsets: each record's identifier and index */
  size_t room;                   /* with offsets: the records they have room for */
  char stops[XAL_MOST_TEXTS][3]; /* the bytes besides 0x00 that end each text's source field */
} xal_walk;

/* Starts a walk of the `end` bytes at `bytes` from their first record. */
void xal_walk_start(xal_walk* walk, const xal_layout* layout, unsigned flags, const unsigned char* bytes, size_t end,
                    size_t scan_end);

/* Checks the records from walk->at on: XAL_OK when they end at walk->end,
 * XAL_PARTIAL when the record at walk->at runs past it (the fault says how),
 * XAL_BAD_FILE with the fault, XAL_NO_MEMORY when the offsets are full. */
int xal_walk_records(xal_walk* walk, xal_fault* fault);

/* The block the table owns, which starts with what xal_block_free needs:
 * malloc's (NULL when there is no memory), or for a large file on Linux a
 * mapping of huge pages that is given back page by page (NULL elsewhere, or
 * when it cannot be mapped). A mapped block's pages are touched only when
 * written, and it never grows. */
void* xal_block_new(size_t size);
void* xal_block_map(size_t size, size_t filled);  /* the first `filled` bytes will all be written */
void* xal_block_resize(void* block, size_t size); /* NULL: the block is as it was */
void xal_block_free(void* block);

/* Makes the table of `count` checked records whose `size` bytes lie at
 * `bytes_at` in `block`, a block that the table then owns (it is freed when
 * this fails), adding the index to the block. */
int xal_table_index_block(xal_table* table, const xal_layout* layout, unsigned char* block, size_t bytes_at,
                          size_t size, size_t count);

/* The table of a mapped block whose index the walk already wrote at
 * `index_at` (offsets, then the entries in file order from `entries_at`):
 * sorts the entries and gives back the pages past the index. */
void xal_table_adopt_block(xal_table* table, const xal_layout* layout, unsigned char* block, size_t bytes_at,
                           size_t size, size_t count, size_t index_at, size_t entries_at);

/* Appends to a fault's message, cutting what does not fit. */
void xal_message_add(xal_fault* fault, const char* text);
void xal_message_number(xal_fault* fault, size_t number);
void xal_message_hex(xal_fault* fault, uint32_t value); /* 0x0000000C */

#endif
