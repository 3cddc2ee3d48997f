/* The generated tables that the library reads: each table's record layout
 * and the keyword table, in the compilers' lookup order. */
#ifndef XAL_RECORDS_TABLES_H
#define XAL_RECORDS_TABLES_H

#include "xal/records.h"

typedef struct xal_keyword {
  const char* word; /* upper case */
  uint32_t value;
} xal_keyword;

extern const xal_layout xal_layouts[XAL_TABLE_COUNT];
extern const xal_keyword xal_keywords[XAL_KEYWORD_COUNT];

#endif
