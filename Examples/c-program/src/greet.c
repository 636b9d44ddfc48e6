/*
 * Formats through snprintf, so a result of size or more means truncation.
 */
#include "greet.h"

#include <stdio.h>

int greeting(char *buf, size_t size, const char *name) {
  return snprintf(buf, size, "Hello, %s!", name);
}
