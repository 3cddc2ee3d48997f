/* A record file read from its path into the block that then also holds the
 * table's index. The file is read a piece at a time and each piece checked
 * while its bytes are still in the processor's cache. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "record_scan.h"
#include "xal/records.h"

enum { PIECE = 1 << 20 }; /* bytes read at a time */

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

/* What reading and checking the file has come to. */
typedef struct reading {
  const xal_layout* layout;
  unsigned flags;
  unsigned char* bytes;
  size_t size;    /* the file's */
  size_t got;     /* bytes read so far */
  size_t checked; /* bytes of whole records checked so far */
  size_t count;   /* those records */
} reading;

/* Checks the records that lie whole in the bytes read so far; at the end of
 * the file a record cut short is a fault. */
static int check_read(reading* r, xal_fault* fault) {
  while (r->checked < r->got) {
    xal_record record;
    const int result =
        xal_record_check_in(r->layout, r->bytes, r->got, r->checked, r->count + 1, r->flags, &record, fault);
    if (result == XAL_PARTIAL) return r->got < r->size ? XAL_OK : XAL_BAD_FILE;
    if (result != XAL_OK) return result;
    r->checked += record.size;
    ++r->count;
  }
  return XAL_OK;
}

/* Reads the whole file into r->bytes, checking as it goes. */
static int read_and_check(FILE* file, reading* r, xal_fault* fault) {
  while (r->got < r->size) {
    /* a record longer than a piece waits for the rest: read at least as much again */
    size_t want = r->got - r->checked > PIECE ? 2 * (r->got - r->checked) : PIECE;
    int result;
    if (want > r->size - r->got) want = r->size - r->got;
    if (fread(r->bytes + r->got, 1, want, file) != want) return XAL_CANNOT_READ;
    r->got += want;
    result = check_read(r, fault);
    if (result != XAL_OK) return result;
  }
  /* grown since its size was taken: not the file as it stands */
  return fgetc(file) == EOF ? XAL_OK : XAL_CANNOT_READ;
}

int xal_table_open_file(xal_table* table, uint32_t kind, const char* path, unsigned flags, xal_fault* fault) {
  reading r;
  size_t bytes_at = 0;
  unsigned char* block;
  FILE* file;
  long length;
  int result;
  memset(table, 0, sizeof *table);
  memset(&r, 0, sizeof r);
  r.layout = xal_layout_of(kind);
  r.flags = flags;
  if (r.layout == NULL) return XAL_NO_LAYOUT;
  file = fopen(path, "rb");
  if (file == NULL) return XAL_CANNOT_READ;
  length = size_of(file);
  block = length >= 0 ? xal_file_block((size_t)length, &bytes_at) : NULL;
  if (block == NULL) {
    fclose(file);
    return length >= 0 ? XAL_NO_MEMORY : XAL_CANNOT_READ;
  }
  r.bytes = block + bytes_at;
  r.size = (size_t)length;
  result = read_and_check(file, &r, fault);
  if (fclose(file) != 0 && result == XAL_OK) result = XAL_CANNOT_READ;
  if (result != XAL_OK) {
    free(block);
    return result;
  }
  return xal_table_index_block(table, r.layout, block, bytes_at, r.size, r.count);
}
