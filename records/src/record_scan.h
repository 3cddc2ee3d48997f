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

/* Makes the table of `count` checked records whose `size` bytes lie at
 * `bytes_at` in `block`, a block of malloc's that the table then owns (it is
 * freed when this fails), adding the index to the block. */
int xal_table_index_block(xal_table* table, const xal_layout* layout, unsigned char* block, size_t bytes_at,
                          size_t size, size_t count);

/* A block of malloc's for `size` bytes of a file, which start at
 * block + *bytes_at. NULL when there is no memory. */
unsigned char* xal_file_block(size_t size, size_t* bytes_at);

/* Appends to a fault's message, cutting what does not fit. */
void xal_message_add(xal_fault* fault, const char* text);
void xal_message_number(xal_fault* fault, size_t number);
void xal_message_hex(xal_fault* fault, uint32_t value); /* 0x0000000C */

#endif
