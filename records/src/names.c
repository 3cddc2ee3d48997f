/* Names the game looks up: table layouts by kind, keywords by name and by
 * value, the class of an identifier, and the words for a result. */
#include <string.h>

#include "tables.h"
#include "xal/records.h"

enum { LONGEST_KEYWORD = 32 };

const xal_layout* xal_layout_of(uint32_t kind) {
  size_t i;
  for (i = 0; i < XAL_TABLE_COUNT; ++i) {
    if (xal_layouts[i].kind == kind) return &xal_layouts[i];
  }
  return NULL;
}

uint32_t xal_class_of(uint32_t identifier) { return identifier & XAL_CLASS_MASK; }

uint32_t xal_keyword_value(const char* name) {
  char upper[LONGEST_KEYWORD + 1];
  size_t length = 0;
  size_t i;
  /* the compilers' own upper-casing: ASCII letters only, whatever the locale */
  for (; name[length] != '\0'; ++length) {
    const char c = name[length];
    if (length == LONGEST_KEYWORD) return 0;
    upper[length] = (char)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  upper[length] = '\0';
  for (i = 0; i < XAL_KEYWORD_COUNT; ++i) {
    if (strcmp(xal_keywords[i].word, upper) == 0) return xal_keywords[i].value;
  }
  return 0;
}

const char* xal_keyword_name(uint32_t value) {
  size_t i;
  if (value == 0) return NULL;
  for (i = 0; i < XAL_KEYWORD_COUNT; ++i) {
    if (xal_keywords[i].value == value) return xal_keywords[i].word;
  }
  return NULL;
}

const char* xal_result_text(int result) {
  switch (result) {
    case XAL_OK:
      return "success";
    case XAL_END:
      return "no record starts there: the file ends";
    case XAL_BAD_FILE:
      return "no record file of the kind";
    case XAL_NO_MEMORY:
      return "out of memory";
    case XAL_CANNOT_READ:
      return "the file cannot be read";
    case XAL_NO_LAYOUT:
      return "no table has that kind";
    case XAL_SHORT_MEMORY:
      return "the memory given is too small for the index";
    case XAL_NOT_FOUND:
      return "no record holds the identifier";
    default:
      return "unknown result";
  }
}
