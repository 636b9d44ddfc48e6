#pragma once
// Libraries the core opens with dlopen on first use instead of linking them: a process that never
// needs one does not pay for loading it and resolving its symbols at start.
#include <dlfcn.h>

#include <string>

namespace Orvel {

// Opens `soname` and keeps it for the life of the process (these libraries do not unload
// cleanly). Null when it cannot be opened, with `why` naming `what` the library is for.
void* OpenLazyLibrary(const char* soname, const char* what, std::string& why);

// Looks `name` up in `library` into `slot`; false, and `why` naming it, when it is missing.
template <class F>
bool BindLazySymbol(void* library, const char* soname, const char* name, F& slot, std::string& why) {
  slot = reinterpret_cast<F>(::dlsym(library, name));
  if (!slot) why = std::string(soname) + " has no " + name;
  return slot != nullptr;
}

} // namespace Orvel
