/* The block that a file's bytes are read into, as malloc gives it. */
#include <stdlib.h>

#include "record_scan.h"

unsigned char* xal_file_block(size_t size, size_t* bytes_at) {
  *bytes_at = 0;
  return (unsigned char*)malloc(size > 0 ? size : 1);
}
