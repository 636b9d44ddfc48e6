#include "Core/Platform/Orvel.Core.Platform.LazyLibrary.h"

namespace Orvel {

void* OpenLazyLibrary(const char* soname, const char* what, std::string& why) {
  // The libraries worth opening late are linked with immediate binding anyway.
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = ::dlerror();
    why = std::string("The ") + what + " (" + soname + ") could not be loaded: " + (error ? error : "not found");
  }
  return library;
}

} // namespace Orvel
