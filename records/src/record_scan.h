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

/* A record known to be whole, read without checks. */
void xal_record_at(const xal_layout* layout, const void* bytes, size_t size, size_t offset, size_t number,
                   xal_record* record);

/* Opens the `size` bytes at the start of `block`, a block of malloc's that
 * the table then owns (it is freed when the open fails). */
int xal_table_open_block(xal_table* table, uint32_t kind, unsigned char* block, size_t size, unsigned flags,
                         xal_fault* fault);

/* Appends to a fault's message, cutting what does not fit. */
void xal_message_add(xal_fault* fault, const char* text);
void xal_message_number(xal_fault* fault, size_t number);
void xal_message_hex(xal_fault* fault, uint32_t value); /* 0x0000000C */

#endif
