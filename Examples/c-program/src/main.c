/* greet [NAME]: prints "Hello, NAME!" (NAME defaults to "world"). */
#include <stdio.h>

#include "greet.h"

int main(int argc, char **argv) {
  char text[256];
  const char *name = argc > 1 ? argv[1] : "world";
  if (greeting(text, sizeof text, name) >= (int)sizeof text) {
    fprintf(stderr, "greet: the name is too long\n");
    return 2;
  }
  puts(text);
  return 0;
}
