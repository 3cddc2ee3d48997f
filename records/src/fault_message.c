/* A fault's message, built from pieces without the C library's formatting so
 * that it reads the same under every C library. */
#include <string.h>

#include "record_scan.h"

void xal_message_add(xal_fault* fault, const char* text) {
  const size_t used = strlen(fault->message);
  size_t length = strlen(text);
  if (length > sizeof fault->message - 1 - used) length = sizeof fault->message - 1 - used;
  memcpy(fault->message + used, text, length);
  fault->message[used + length] = '\0';
}

void xal_message_number(xal_fault* fault, size_t number) {
  char digits[24];
  size_t at = sizeof digits - 1;
  digits[at] = '\0';
  do {
    digits[--at] = (char)('0' + number % 10);
    number /= 10;
  } while (number != 0);
  xal_message_add(fault, digits + at);
}

void xal_message_hex(xal_fault* fault, uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  char text[11];
  int i;
  text[0] = '0';
  text[1] = 'x';
  for (i = 0; i < 8; ++i) text[2 + i] = kDigits[(value >> (28 - 4 * i)) & 0xFu];
  text[10] = '\0';
  xal_message_add(fault, text);
}
