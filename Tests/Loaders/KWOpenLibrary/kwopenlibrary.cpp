// Opens the library it is given with dlopen, as a host that loads the core on demand does, and
// prints "opened" or the loader's error. Linked without the core, so the core is not there first.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kwopenlibrary LIBRARY\n");
    return 2;
  }
  if (!::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL)) {
    std::printf("%s\n", ::dlerror());
    return 1;
  }
  std::printf("opened\n");
  return 0;
}
