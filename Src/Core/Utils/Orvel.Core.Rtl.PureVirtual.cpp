// The handler a call of a pure virtual function ends in, as the C++ library has it: the same words
// on standard error, then std::terminate.
//
// Every slot of an abstract class's vtable points at this function, and the interfaces are large:
// the core's vtables hold about 32,000 such slots and the file package's about 17,000. Defined in
// the C++ library only, each slot cost the loader a search through every library loaded before it
// (the C++ library comes late) at every start of a process. Defined here, the core's own slots are
// bound when it is linked (-Bsymbolic-functions) and a package's are found in the core, the
// second object searched.
#include <unistd.h>

#include <exception>

extern "C" [[noreturn]] __attribute__((visibility("default"))) void __cxa_pure_virtual() {
  static const char text[] = "pure virtual method called\n";
  (void)!::write(STDERR_FILENO, text, sizeof text - 1);
  std::terminate();
}
