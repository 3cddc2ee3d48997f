/* A table opened whole: the bytes checked in one pass, then an index of where
 * each record starts and of the records by identifier, in one block of memory.
 *
 *   block: [offsets: count size_t][sorted: count xal_entry][sort space: count xal_entry]
 *
 * The sort space is needed only while the index is made; a block the table
 * allocated itself is shrunk to leave it out. */
#include <stdlib.h>
#include <string.h>

#include "record_scan.h"
#include "xal/records.h"

static int too_many(size_t count) { return count > (size_t)UINT32_MAX; }

size_t xal_table_memory(size_t count) {
  const size_t each = sizeof(size_t) + 2 * sizeof(xal_entry);
  if (too_many(count) || count > (size_t)-1 / each) return (size_t)-1;
  return count * each;
}

static size_t kept_memory(size_t count) { return count * (sizeof(size_t) + sizeof(xal_entry)); }

/* One pass of a radix sort on the byte of the identifier at `shift`; 0 when
 * every entry has the same byte there and nothing moved. */
static int sort_pass(const xal_entry* from, xal_entry* to, size_t count, unsigned shift) {
  size_t starts[256];
  size_t i;
  size_t total = 0;
  memset(starts, 0, sizeof starts);
  for (i = 0; i < count; ++i) ++starts[(from[i].identifier >> shift) & 0xFFu];
  for (i = 0; i < 256; ++i) {
    const size_t here = starts[i];
    if (here == count) return 0;
    starts[i] = total;
    total += here;
  }
  for (i = 0; i < count; ++i) to[starts[(from[i].identifier >> shift) & 0xFFu]++] = from[i];
  return 1;
}

/* Sorts the entries by identifier, keeping file order among equals. */
static void sort_entries(xal_entry* entries, xal_entry* space, size_t count) {
  xal_entry* from = entries;
  xal_entry* to = space;
  unsigned shift;
  int sorted = 1;
  size_t i;
  for (i = 1; i < count && sorted; ++i) sorted = entries[i - 1].identifier <= entries[i].identifier;
  if (sorted) return; /* a table written in identifier order needs no sort */
  for (shift = 0; shift < 32; shift += 8) {
    if (sort_pass(from, to, count, shift)) {
      xal_entry* swap = from;
      from = to;
      to = swap;
    }
  }
  if (from != entries) memcpy(entries, from, count * sizeof *entries);
}

/* Fills the index of the checked bytes in `memory`. */
static void make_index(xal_table* table, void* memory) {
  size_t* offsets = (size_t*)memory;
  xal_entry* sorted = (xal_entry*)(offsets + table->count);
  size_t offset = 0;
  size_t i;
  for (i = 0; i < table->count; ++i) {
    offsets[i] = offset;
    sorted[i].index = (uint32_t)i;
    offset = xal_record_end(table->layout, table->bytes, offset, &sorted[i].identifier);
  }
  sort_entries(sorted, sorted + table->count, table->count);
  table->offsets = offsets;
  table->sorted = sorted;
}

/* Checks the bytes and counts the records: the first step of every open. */
static int start_table(xal_table* table, uint32_t kind, const void* bytes, size_t size, unsigned flags,
                       xal_fault* fault) {
  size_t count = 0;
  int result;
  memset(table, 0, sizeof *table);
  table->layout = xal_layout_of(kind);
  if (table->layout == NULL) return XAL_NO_LAYOUT;
  result = xal_records_check(kind, bytes, size, flags, &count, fault);
  if (result == XAL_OK && too_many(count)) result = XAL_NO_MEMORY;
  if (result != XAL_OK) {
    memset(table, 0, sizeof *table);
    return result;
  }
  table->kind = kind;
  table->bytes = (const unsigned char*)bytes;
  table->size = size;
  table->count = count;
  return XAL_OK;
}

int xal_table_open_in(xal_table* table, uint32_t kind, const void* bytes, size_t size, unsigned flags, void* memory,
                      size_t memory_size, xal_fault* fault) {
  const int result = start_table(table, kind, bytes, size, flags, fault);
  if (result != XAL_OK) return result;
  if (memory_size < xal_table_memory(table->count) || (memory == NULL && table->count > 0)) {
    memset(table, 0, sizeof *table);
    return XAL_SHORT_MEMORY;
  }
  make_index(table, memory);
  return XAL_OK;
}

/* Drops the sort space of the index at `index_at` bytes into a block that
 * may hold the file's bytes before it. */
static int keep_index(xal_table* table, unsigned char* block, size_t bytes_at, size_t index_at) {
  unsigned char* kept = (unsigned char*)xal_block_resize(block, index_at + kept_memory(table->count));
  if (kept == NULL) kept = block;
  /* the block may have moved, and with it the bytes inside it and the index */
  if (bytes_at != (size_t)-1) table->bytes = kept + bytes_at;
  table->offsets = (const size_t*)(kept + index_at);
  table->sorted = (const xal_entry*)(table->offsets + table->count);
  table->block = kept;
  return XAL_OK;
}

/* Makes the index at `index_at` bytes into the block, then drops the sort space. */
static int index_in_block(xal_table* table, unsigned char* block, size_t bytes_at, size_t index_at) {
  make_index(table, block + index_at);
  return keep_index(table, block, bytes_at, index_at);
}

int xal_table_open(xal_table* table, uint32_t kind, const void* bytes, size_t size, unsigned flags, xal_fault* fault) {
  unsigned char* block;
  const int result = start_table(table, kind, bytes, size, flags, fault);
  if (result != XAL_OK) return result;
  if (table->count == 0) return XAL_OK;
  block = (unsigned char*)xal_block_new(xal_table_memory(table->count));
  if (block == NULL) {
    memset(table, 0, sizeof *table);
    return XAL_NO_MEMORY;
  }
  return index_in_block(table, block, (size_t)-1, 0);
}

int xal_table_index_block(xal_table* table, const xal_layout* layout, unsigned char* block, size_t bytes_at,
                          size_t size, size_t count) {
  const size_t end = bytes_at + size;
  const size_t index_at = (end + sizeof(size_t) - 1) / sizeof(size_t) * sizeof(size_t);
  unsigned char* grown;
  memset(table, 0, sizeof *table);
  if (too_many(count) || xal_table_memory(count) > (size_t)-1 - index_at) {
    xal_block_free(block);
    return XAL_NO_MEMORY;
  }
  grown = (unsigned char*)xal_block_resize(block, index_at + xal_table_memory(count));
  if (grown == NULL) {
    xal_block_free(block);
    return XAL_NO_MEMORY;
  }
  table->kind = layout->kind;
  table->layout = layout;
  table->bytes = grown + bytes_at;
  table->size = size;
  table->count = count;
  return index_in_block(table, grown, bytes_at, index_at);
}

void xal_table_adopt_block(xal_table* table, const xal_layout* layout, unsigned char* block, size_t bytes_at,
                           size_t size, size_t count, size_t index_at, size_t entries_at) {
  size_t* offsets = (size_t*)(block + index_at);
  xal_entry* sorted = (xal_entry*)(offsets + count);
  memset(table, 0, sizeof *table);
  table->kind = layout->kind;
  table->layout = layout;
  table->bytes = block + bytes_at;
  table->size = size;
  table->count = count;
  /* the walk wrote the entries where the most records would put them */
  memmove(sorted, block + entries_at, count * sizeof *sorted);
  sort_entries(sorted, sorted + count, count);
  table->offsets = offsets;
  table->sorted = sorted;
  (void)keep_index(table, block, bytes_at, index_at);
}

void xal_table_close(xal_table* table) {
  xal_block_free(table->block);
  memset(table, 0, sizeof *table);
}

void xal_table_record(const xal_table* table, size_t index, xal_record* record) {
  xal_record_at(table->layout, table->bytes, table->size, table->offsets[index], index + 1, record);
}

/* The first position in identifier order whose identifier is not below `identifier`. */
static size_t lower_bound(const xal_table* table, uint32_t identifier) {
  size_t low = 0;
  size_t high = table->count;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (table->sorted[middle].identifier < identifier) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

int xal_table_find(const xal_table* table, uint32_t identifier, size_t* index) {
  const size_t at = lower_bound(table, identifier);
  if (at == table->count || table->sorted[at].identifier != identifier) return XAL_NOT_FOUND;
  *index = table->sorted[at].index;
  return XAL_OK;
}

void xal_table_range(const xal_table* table, uint32_t low, uint32_t high, size_t* first, size_t* count) {
  const size_t from = lower_bound(table, low);
  const size_t to = high == UINT32_MAX ? table->count : lower_bound(table, high + 1);
  *first = from;
  *count = low <= high && to > from ? to - from : 0;
}

size_t xal_table_by_identifier(const xal_table* table, size_t position) { return table->sorted[position].index; }

uint32_t xal_list_item(const xal_record* record, size_t index) { return xal_word_at(record->list + 4 * index); }
