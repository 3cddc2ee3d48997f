/* The blocks of memory a table owns: malloc's, or for a large file on Linux
 * an anonymous private mapping backed by huge pages, so that reading 100 MB
 * into it takes some fifty page faults instead of twenty-five thousand, and
 * the memory a mapping hands out starts on a page (the system copies a file
 * into page-aligned memory at twice the speed). Before the memory handed out
 * lies a head that says how to give the block back. */
#if defined(__linux__)
#define _DEFAULT_SOURCE /* MAP_ANONYMOUS, MAP_NORESERVE, MADV_HUGEPAGE */
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <stdlib.h>

#include "record_scan.h"

/* Just before the memory handed out; its size keeps that memory aligned for any type. */
typedef union block_head {
  struct {
    void* start;   /* where the mapping or malloc's block starts */
    size_t mapped; /* bytes of the mapping, 0 for malloc's */
  } at;
  long double align_any;
} block_head;

enum { HUGE_PAGE = 2 << 20 };

static block_head* head_of(void* memory) { return (block_head*)memory - 1; }

void* xal_block_new(size_t size) {
  block_head* head;
  if (size > (size_t)-1 - sizeof *head) return NULL;
  head = (block_head*)malloc(sizeof *head + (size > 0 ? size : 1));
  if (head == NULL) return NULL;
  head->at.start = head;
  head->at.mapped = 0;
  return head + 1;
}

#if defined(__linux__)
static size_t page_size(void) {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? (size_t)page : 4096;
}

void* xal_block_map(size_t size, size_t filled) {
  const size_t page = page_size();
  size_t length;
  size_t slack;
  unsigned char* start;
  unsigned char* aligned;
  block_head* head;
  if (size > (size_t)-1 / 2) return NULL;
  length = page + (size + page - 1) / page * page; /* the head on a page of its own */
  /* Mapped a huge page too long, so that the block can start on a huge page's edge. */
  start = (unsigned char*)mmap(NULL, length + HUGE_PAGE, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (start == (unsigned char*)MAP_FAILED) return NULL;
  aligned = start + (HUGE_PAGE - (size_t)((uintptr_t)start % HUGE_PAGE)) % HUGE_PAGE;
  if (aligned > start) (void)munmap(start, (size_t)(aligned - start));
  slack = (size_t)(start + length + HUGE_PAGE - (aligned + length));
  if (slack > 0) (void)munmap(aligned + length, slack);
  /* Without huge pages (switched off, or none free) the block still works, with small pages. */
  (void)madvise(aligned, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  /* The pages that the file's bytes will fill, made at once rather than one fault at a time. */
  if (filled > 0) (void)madvise(aligned, page + (filled < size ? filled : size), MADV_POPULATE_WRITE);
#endif
  head = (block_head*)(aligned + page) - 1;
  head->at.start = aligned;
  head->at.mapped = length;
  return head + 1;
}

/* Gives back the mapping's pages past the first `size` bytes of the block. */
static void* cut_mapping(block_head* head, size_t size) {
  const size_t page = page_size();
  const size_t kept = page + (size + page - 1) / page * page;
  if (kept > head->at.mapped) return NULL; /* a mapping never grows */
  if (kept < head->at.mapped) (void)munmap((unsigned char*)head->at.start + kept, head->at.mapped - kept);
  head->at.mapped = kept;
  return head + 1;
}
#else
void* xal_block_map(size_t size, size_t filled) {
  (void)size;
  (void)filled;
  return NULL;
}
#endif

void* xal_block_resize(void* memory, size_t size) {
  block_head* head = head_of(memory);
  if (size > (size_t)-1 - sizeof *head) return NULL;
#if defined(__linux__)
  if (head->at.mapped != 0) return cut_mapping(head, size);
#endif
  head = (block_head*)realloc(head, sizeof *head + (size > 0 ? size : 1));
  if (head == NULL) return NULL;
  head->at.start = head;
  return head + 1;
}

void xal_block_free(void* memory) {
  block_head* head;
  if (memory == NULL) return;
  head = head_of(memory);
#if defined(__linux__)
  if (head->at.mapped != 0) {
    (void)munmap(head->at.start, head->at.mapped);
    return;
  }
#endif
  free(head);
}
