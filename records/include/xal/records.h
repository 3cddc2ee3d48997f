/* The game's reader of XalEdit record files: a table is checked whole when it
 * is opened, then its records are read in place, by number or by identifier. */
#ifndef XAL_RECORDS_H
#define XAL_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "xal/keywords.h"
#include "xal/layouts.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a part of a record is. */
enum {
  XAL_LAYOUT_WORD = 0, /* 4 bytes, little-endian */
  XAL_LAYOUT_TEXT = 1, /* the text's bytes, then 0x00 */
  XAL_LAYOUT_LIST = 2  /* each non-zero item as a word, then a zero word */
};

/* A part of a record, in the order the parts are written: for a word its
 * place in xal_record.words (-1: the identifier), for a text in .texts. */
typedef struct xal_part {
  unsigned char kind;
  signed char index;
} xal_part;

/* How a compiler reads a text's field from its source: the longest text its
 * buffer holds and the byte that ends the field. */
typedef struct xal_text_rule {
  const char* name; /* "details" */
  size_t longest;
  char delimiter;
} xal_text_rule;

/* A table's record layout, made from the table's description. */
typedef struct xal_layout {
  uint32_t kind;           /* XAL_KIND_TALK: the table's class bits */
  const char* word;        /* "talk" */
  const char* record_file; /* "xalTalk.dat", the compiler's default */
  int numbered;            /* identifiers are a keyword plus a sequence number (talk, clue) */
  int death_number;        /* the identifier is the class plus a non-zero number (death) */
  unsigned part_count;
  xal_part parts[XAL_MOST_PARTS];
  unsigned word_count;                        /* words after the identifier */
  const char* word_names[XAL_MOST_WORDS];     /* "first reference" */
  const char* word_keys[XAL_MOST_WORDS];      /* "firstReference", as decode's JSON names it */
  unsigned char word_is_zero[XAL_MOST_WORDS]; /* no field feeds it: every record holds 0 */
  unsigned text_count;
  xal_text_rule texts[XAL_MOST_TEXTS];
  const char* list_name; /* "locations"; NULL for a table without a list */
  const char* list_item; /* "location" */
  size_t smallest;       /* bytes of the smallest record */
} xal_layout;

/* Results: 0 is success, every other value a reason. */
enum {
  XAL_OK = 0,
  XAL_END = 1,          /* xal_record_read: no record starts at the offset (the file ends there) */
  XAL_BAD_FILE = 2,     /* the bytes are no record file of the kind; the fault says where and why */
  XAL_NO_MEMORY = 3,    /* the allocation failed */
  XAL_CANNOT_READ = 4,  /* the file could not be opened or read (errno may tell why) */
  XAL_NO_LAYOUT = 5,    /* the kind is no table's (XAL_KIND_ROOM, or not a kind at all) */
  XAL_SHORT_MEMORY = 6, /* the memory the caller gave holds no index of this many records */
  XAL_NOT_FOUND = 7     /* no record holds the identifier */
};

/* Flags of an open. */
enum {
  /* Takes identifiers of every class, as the compilers write them from
   * numbers of any value; without it a record whose identifier is not of the
   * table's class (0 included) is refused. */
  XAL_ANY_CLASS = 1
};

/* A text of a record: its bytes in the file and their length, without the
 * 0x00 that ends them (bytes[length] is that 0x00). */
typedef struct xal_text {
  const char* bytes;
  size_t length;
  size_t offset; /* where the text starts in the file */
} xal_text;

/* One record as it stands in the file; nothing is copied. */
typedef struct xal_record {
  size_t number; /* 1 for the first record */
  size_t offset; /* where the record starts in the file */
  size_t size;   /* its bytes */
  uint32_t identifier;
  uint32_t keyword;  /* talk and clue: the identifier's keyword part (the identifier less its sequence number) */
  uint32_t sequence; /* talk and clue: the sequence number, the identifier's low 16 bits */
  uint32_t words[XAL_MOST_WORDS]; /* the 32-bit words after the identifier, in record order */
  unsigned word_count;
  xal_text texts[XAL_MOST_TEXTS]; /* in record order */
  unsigned text_count;
  const unsigned char* list; /* the non-zero list words (a character's locations), little-endian */
  size_t list_count;         /* 0 for a table without a list */
  size_t list_offset;        /* where the list starts in the file */
} xal_record;

/* Where and why bytes are no record file of a kind. */
typedef struct xal_fault {
  size_t record_number; /* the record at fault, 1 for the first */
  size_t record_offset; /* where that record starts */
  size_t offset;        /* the byte at fault */
  char message[200];    /* "the file ends inside the identifier (2 of its 4 bytes) at byte offset 16" */
} xal_fault;

/* A record's place in identifier order. */
typedef struct xal_entry {
  uint32_t identifier;
  uint32_t index; /* the record's index in file order */
} xal_entry;

/* A table opened whole. The caller owns the struct; its fields are for
 * reading only. */
typedef struct xal_table {
  uint32_t kind;
  const xal_layout* layout;
  const unsigned char* bytes;
  size_t size;
  size_t count;            /* the number of records */
  const size_t* offsets;   /* where each record starts, in file order */
  const xal_entry* sorted; /* the records by identifier, file order among equals */
  void* block;             /* the one allocation the table owns, or NULL */
} xal_table;

/* Bytes of memory that an index of `count` records needs (xal_table_open_in). */
size_t xal_table_memory(size_t count);

/* Reads the record of `kind` that starts at `offset` of the `size` bytes and
 * checks it, without allocating: XAL_OK (the next record starts at
 * offset + record->size), XAL_END when offset is size, XAL_BAD_FILE with the
 * fault. `number` is the record's number for the fault and the record. */
int xal_record_read(uint32_t kind, const void* bytes, size_t size, size_t offset, size_t number, unsigned flags,
                    xal_record* record, xal_fault* fault);

/* Checks every record of the bytes and counts them, without allocating. */
int xal_records_check(uint32_t kind, const void* bytes, size_t size, unsigned flags, size_t* count, xal_fault* fault);

/* Opens the bytes, which must outlive the table, as a table of `kind`: checks
 * them whole, then makes the index in one allocation. */
int xal_table_open(xal_table* table, uint32_t kind, const void* bytes, size_t size, unsigned flags, xal_fault* fault);

/* The same in the caller's memory (at least xal_table_memory(count) bytes,
 * aligned for a size_t); nothing is allocated. */
int xal_table_open_in(xal_table* table, uint32_t kind, const void* bytes, size_t size, unsigned flags, void* memory,
                      size_t memory_size, xal_fault* fault);

/* Reads the record file at `path` into one allocation that holds its bytes
 * and the index, and opens it. */
int xal_table_open_file(xal_table* table, uint32_t kind, const char* path, unsigned flags, xal_fault* fault);

/* Frees what the table owns; the table is empty afterwards. */
void xal_table_close(xal_table* table);

/* Record `index` (0 for the first) of an open table; index < count. */
void xal_table_record(const xal_table* table, size_t index, xal_record* record);

/* The first record in file order whose identifier is `identifier`: its index
 * in *index, XAL_OK, or XAL_NOT_FOUND. O(log n). */
int xal_table_find(const xal_table* table, uint32_t identifier, size_t* index);

/* The records whose identifiers lie in [low, high], by identifier: positions
 * first..first+*count-1 of xal_table_by_identifier. O(log n). */
void xal_table_range(const xal_table* table, uint32_t low, uint32_t high, size_t* first, size_t* count);

/* The index of the record at `position` in identifier order. */
size_t xal_table_by_identifier(const xal_table* table, size_t position);

/* List item `index` of a record (index < list_count). */
uint32_t xal_list_item(const xal_record* record, size_t index);

/* The layout of a table kind (XAL_KIND_TALK, ...), or NULL for a kind without one. */
const xal_layout* xal_layout_of(uint32_t kind);

/* The class bits of an identifier (one XAL_KIND_* value, several, or 0). */
uint32_t xal_class_of(uint32_t identifier);

/* The value of a keyword in any letter case ("hello": XAL_TALK_HELLO), 0 when
 * the text is no keyword. */
uint32_t xal_keyword_value(const char* name);

/* The keyword of a value, the first of its synonyms ("GO" for 0x40000001);
 * NULL when no keyword has it. For a talk or clue identifier pass its keyword
 * part. */
const char* xal_keyword_name(uint32_t value);

/* A message for a result code ("no record file of the kind"). */
const char* xal_result_text(int result);

#ifdef __cplusplus
}
#endif

#endif
