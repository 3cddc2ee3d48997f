/* A record file read from its path into the block that then also holds the
 * table's index. The file is read a piece at a time and each piece checked
 * while its bytes are still in the processor's cache. The bytes are copied,
 * never mapped from the file: a compiler that writes the file over while a
 * game has it open changes nothing the game has checked, and a file cut
 * short cannot fault the game. */
#include <stdio.h>
#include <string.h>

#include "record_scan.h"
#include "xal/records.h"

enum {
  PIECE = 1 << 18,     /* bytes read at a time: they stay in the processor's cache while they are checked */
  LARGE_FILE = 2 << 20 /* a huge page: below it, malloc's block serves as well as a mapping */
};

/* The file's size from the end of the stream, or -1 (also for what cannot
 * be read, such as a folder). */
static long size_of(FILE* file) {
  long size;
  if (fgetc(file) == EOF && ferror(file)) return -1;
  if (fseek(file, 0, SEEK_END) != 0) return -1;
  size = ftell(file);
  if (fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

/* Reads the whole file into the walk's bytes, a piece at a time, checking
 * each piece while it is still in the processor's cache. The byte after
 * those read is set to 0x00, so that no scan of a text runs past them. */
static int read_and_walk(FILE* file, xal_walk* walk, unsigned char* bytes, size_t size, xal_fault* fault) {
  size_t got = 0;
  bytes[0] = 0;
  while (got < size) {
    /* a record longer than a piece waits for the rest: read at least as much again */
    size_t want = got - walk->at > PIECE / 2 ? 2 * (got - walk->at) : PIECE;
    int result;
    if (want > size - got) want = size - got;
    if (fread(bytes + got, 1, want, file) != want) return XAL_CANNOT_READ;
    got += want;
    bytes[got] = 0;
    walk->end = got;
    walk->scan_end = got + 1;
    result = xal_walk_records(walk, fault);
    if (result == XAL_PARTIAL && got < size) continue;
    if (result != XAL_OK) return result == XAL_PARTIAL ? XAL_BAD_FILE : result;
  }
  /* grown since its size was taken: not the file as it stands */
  return fgetc(file) == EOF ? XAL_OK : XAL_CANNOT_READ;
}

/* A large file on Linux: read into a mapping that has room for the index of
 * as many records as the file could hold, which the walk fills as it checks,
 * so the bytes are passed once. 0 (and nothing done) when it cannot be mapped. */
static int open_mapped(xal_table* table, const xal_layout* layout, FILE* file, size_t size, unsigned flags,
                       xal_fault* fault, int* result) {
  const size_t most = size / layout->smallest + 1;
  const size_t index_at = (size + 1 + sizeof(size_t) - 1) / sizeof(size_t) * sizeof(size_t);
  const size_t entries_at = index_at + most * sizeof(size_t);
  unsigned char* block;
  xal_walk walk;
  if (size < LARGE_FILE || most > (size_t)UINT32_MAX || xal_table_memory(most) > (size_t)-1 - index_at) return 0;
  block = (unsigned char*)xal_block_map(index_at + xal_table_memory(most), size + 1);
  if (block == NULL) return 0;
  xal_walk_start(&walk, layout, flags, block, 0, 0);
  walk.offsets = (size_t*)(block + index_at);
  walk.entries = (xal_entry*)(block + entries_at);
  walk.room = most;
  *result = read_and_walk(file, &walk, block, size, fault);
  if (*result != XAL_OK) {
    xal_block_free(block);
    return 1;
  }
  xal_table_adopt_block(table, layout, block, 0, size, walk.count, index_at, entries_at);
  return 1;
}

/* Any other file: read into a block of malloc's, then the index added to it. */
static int open_allocated(xal_table* table, const xal_layout* layout, FILE* file, size_t size, unsigned flags,
                          xal_fault* fault) {
  unsigned char* block = (unsigned char*)xal_block_new(size + 1);
  xal_walk walk;
  int result;
  if (block == NULL) return XAL_NO_MEMORY;
  xal_walk_start(&walk, layout, flags, block, 0, 0);
  result = read_and_walk(file, &walk, block, size, fault);
  if (result != XAL_OK) {
    xal_block_free(block);
    return result;
  }
  return xal_table_index_block(table, layout, block, 0, size, walk.count);
}

int xal_table_open_file(xal_table* table, uint32_t kind, const char* path, unsigned flags, xal_fault* fault) {
  const xal_layout* layout = xal_layout_of(kind);
  FILE* file;
  long length;
  int result = XAL_OK;
  memset(table, 0, sizeof *table);
  if (layout == NULL) return XAL_NO_LAYOUT;
  file = fopen(path, "rb");
  if (file == NULL) return XAL_CANNOT_READ;
  length = size_of(file);
  /* a long's size, and the 0x00 put after the bytes, fit a size_t */
  if (length < 0) {
    fclose(file);
    return XAL_CANNOT_READ;
  }
  if (!open_mapped(table, layout, file, (size_t)length, flags, fault, &result)) {
    result = open_allocated(table, layout, file, (size_t)length, flags, fault);
  }
  if (fclose(file) != 0 && result == XAL_OK) {
    xal_table_close(table);
    result = XAL_CANNOT_READ;
  }
  return result;
}
