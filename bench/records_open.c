/* The record library's open, timed by records_bench.py: reads the record file
 * at PATH of KIND (character, talk, clue, command, death), checks it whole and
 * indexes it, as a game loads its tables. With --read it reads the file into
 * a block of malloc's and checks nothing, as a loader of a game's own would.
 *   records_open KIND PATH
 *   records_open --read PATH */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "xal/records.h"

static const uint32_t kKinds[] = {XAL_KIND_CHARACTER, XAL_KIND_TALK, XAL_KIND_CLUE, XAL_KIND_COMMAND, XAL_KIND_DEATH};

/* The file's bytes in one block of malloc's, checked by nothing: a plain loader's read. */
static int read_only(const char* path) {
  FILE* file = fopen(path, "rb");
  unsigned char* block;
  long size;
  size_t got;
  if (file == NULL || fseek(file, 0, SEEK_END) != 0 || (size = ftell(file)) < 0 || fseek(file, 0, SEEK_SET) != 0) {
    fprintf(stderr, "records_open: %s: cannot read it\n", path);
    return 1;
  }
  block = (unsigned char*)malloc((size_t)size + 1);
  got = block != NULL ? fread(block, 1, (size_t)size, file) : 0;
  fclose(file);
  printf("%lu bytes\n", (unsigned long)got);
  free(block);
  return got == (size_t)size ? 0 : 1;
}

int main(int argc, char** argv) {
  size_t i;
  if (argc == 3 && strcmp(argv[1], "--read") == 0) return read_only(argv[2]);
  if (argc != 3) {
    fprintf(stderr, "usage: records_open KIND PATH\n");
    return 2;
  }
  for (i = 0; i < sizeof kKinds / sizeof kKinds[0]; ++i) {
    const xal_layout* layout = xal_layout_of(kKinds[i]);
    xal_table table;
    xal_fault fault;
    int result;
    if (strcmp(layout->word, argv[1]) != 0) continue;
    result = xal_table_open_file(&table, kKinds[i], argv[2], 0, &fault);
    if (result != XAL_OK) {
      fprintf(stderr, "records_open: %s: %s: record %lu: %s\n", argv[2], xal_result_text(result),
              (unsigned long)fault.record_number, result == XAL_BAD_FILE ? fault.message : "");
      return 1;
    }
    printf("%lu records\n", (unsigned long)table.count);
    xal_table_close(&table);
    return 0;
  }
  fprintf(stderr, "records_open: no table is called %s\n", argv[1]);
  return 2;
}
