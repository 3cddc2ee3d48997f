/* A record file read from its path into the block that then also holds the
 * table's index. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "record_scan.h"
#include "xal/records.h"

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

/* The whole file in a block of its size (one byte when it is empty). */
static int read_whole(FILE* file, unsigned char** block, size_t* size) {
  const long length = size_of(file);
  if (length < 0) return XAL_CANNOT_READ;
  *size = (size_t)length;
  *block = (unsigned char*)malloc(*size > 0 ? *size : 1);
  if (*block == NULL) return XAL_NO_MEMORY;
  if (fread(*block, 1, *size, file) != *size || fgetc(file) != EOF) {
    /* short, or grown since its size was taken: not the file as it stands */
    free(*block);
    return XAL_CANNOT_READ;
  }
  return XAL_OK;
}

int xal_table_open_file(xal_table* table, uint32_t kind, const char* path, unsigned flags, xal_fault* fault) {
  unsigned char* block = NULL;
  size_t size = 0;
  FILE* file;
  int result;
  memset(table, 0, sizeof *table);
  if (xal_layout_of(kind) == NULL) return XAL_NO_LAYOUT;
  file = fopen(path, "rb");
  if (file == NULL) return XAL_CANNOT_READ;
  result = read_whole(file, &block, &size);
  if (fclose(file) != 0 && result == XAL_OK) {
    free(block);
    result = XAL_CANNOT_READ;
  }
  if (result != XAL_OK) return result;
  return xal_table_open_block(table, kind, block, size, flags, fault);
}
