/* Greyfen Hall, the smallest game: it loads its five record files with the
 * XalEdit record library and prints every record, field by field, for each
 * data folder: the one given, or those it was built with (the game's own
 * language first, then each translation's).
 *   greyfen [DATA_FOLDER]
 * Exit status 0 when every table loads, 1 when one does not. */
#include <stdio.h>
#include <string.h>

#include "xal/records.h"

#ifndef GREYFEN_DATA
#define GREYFEN_DATA "data"
#endif

/* The folders a run without arguments loads, as string literals separated by commas. */
#ifndef GREYFEN_FOLDERS
#define GREYFEN_FOLDERS GREYFEN_DATA
#endif

static const char* const kFolders[] = {GREYFEN_FOLDERS};

static const uint32_t kTables[] = {XAL_KIND_CHARACTER, XAL_KIND_TALK, XAL_KIND_CLUE, XAL_KIND_COMMAND, XAL_KIND_DEATH};

/* A value, with its keyword when it has one: 0x80030000 HELLO. */
static void print_value(uint32_t value) {
  const char* name = xal_keyword_name(value);
  printf("0x%08lX", (unsigned long)value);
  if (name != NULL) printf(" %s", name);
}

/* A talk or clue identifier: its keyword and sequence number when the keyword has a name. */
static void print_identifier(const xal_layout* layout, const xal_record* record) {
  const char* keyword = layout->numbered ? xal_keyword_name(record->keyword) : NULL;
  if (keyword == NULL) {
    print_value(record->identifier);
    return;
  }
  printf("0x%08lX %s %lu", (unsigned long)record->identifier, keyword, (unsigned long)record->sequence);
}

/* A text in quotes, every byte outside printable ASCII escaped, so the line stays one line. */
static void print_text(const xal_text* text) {
  size_t i;
  putchar('"');
  for (i = 0; i < text->length; ++i) {
    const unsigned char c = (unsigned char)text->bytes[i];
    if (c == '"' || c == '\\') {
      printf("\\%c", c);
    } else if (c < 0x20 || c >= 0x7F) {
      printf("\\x%02X", c);
    } else {
      putchar(c);
    }
  }
  putchar('"');
}

static void print_record(const xal_layout* layout, const xal_record* record) {
  unsigned i;
  size_t item;
  printf("%s %lu: identifier ", layout->word, (unsigned long)record->number);
  print_identifier(layout, record);
  for (i = 0; i < record->word_count; ++i) {
    printf("; %s ", layout->word_names[i]);
    print_value(record->words[i]);
  }
  for (i = 0; i < record->text_count; ++i) {
    printf("; %s ", layout->texts[i].name);
    print_text(&record->texts[i]);
  }
  if (layout->list_name != NULL) {
    printf("; %s [", layout->list_name);
    for (item = 0; item < record->list_count; ++item) {
      if (item > 0) printf(", ");
      print_value(xal_list_item(record, item));
    }
    putchar(']');
  }
  putchar('\n');
}

/* Loads one table and prints its records; 0 when it does not load. */
static int show_table(const char* folder, uint32_t kind) {
  const xal_layout* layout = xal_layout_of(kind);
  char path[4096];
  xal_table table;
  xal_fault fault;
  size_t i;
  int result;
  const int length = snprintf(path, sizeof path, "%s/%s", folder, layout->record_file);
  if (length < 0 || (size_t)length >= sizeof path) {
    fprintf(stderr, "greyfen: the folder name is too long\n");
    return 0;
  }
  result = xal_table_open_file(&table, kind, path, 0, &fault);
  if (result == XAL_BAD_FILE) {
    fprintf(stderr, "greyfen: %s: record %lu (at byte offset %lu): %s\n", path, (unsigned long)fault.record_number,
            (unsigned long)fault.record_offset, fault.message);
    return 0;
  }
  if (result != XAL_OK) {
    fprintf(stderr, "greyfen: %s: %s\n", path, xal_result_text(result));
    return 0;
  }
  printf("%s: %lu records\n", layout->record_file, (unsigned long)table.count);
  for (i = 0; i < table.count; ++i) {
    xal_record record;
    xal_table_record(&table, i, &record);
    print_record(layout, &record);
  }
  xal_table_close(&table);
  return 1;
}

/* Loads the five tables of one folder; 0 when one does not load. */
static int show_folder(const char* folder) {
  size_t i;
  int loaded = 1;
  for (i = 0; i < sizeof kTables / sizeof kTables[0]; ++i) {
    if (!show_table(folder, kTables[i])) loaded = 0;
  }
  return loaded;
}

int main(int argc, char** argv) {
  size_t i;
  int loaded = 1;
  if (argc > 1) return show_folder(argv[1]) ? 0 : 1;
  for (i = 0; i < sizeof kFolders / sizeof kFolders[0]; ++i) {
    if (i > 0) printf("\n%s:\n", kFolders[i]);
    if (!show_folder(kFolders[i])) loaded = 0;
  }
  return loaded ? 0 : 1;
}
