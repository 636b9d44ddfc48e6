#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.Duktape.h"

#include <cstdio>
#include <cstdlib>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

// Duktape calls this now and then while it runs bytecode (configured in duk_config.h).
extern "C" int orvel_duk_exec_timeout_check(void* udata) {
  auto* heap = static_cast<const Orvel::TDukHeap*>(udata);
  return heap && heap->Interrupted() ? 1 : 0;
}

namespace Orvel {

namespace {

// Only an error outside every protected call is fatal, and every call of ours is protected; an
// exception could not cross the engine's C frames, so this ends the process with the reason.
[[noreturn]] void DukFatal(void*, const char* message) {
  std::fprintf(stderr, "JavaScript engine failure: %s\n", message ? message : "unknown");
  std::abort();
}

} // namespace

TDukHeap::TDukHeap() {
  FContext = duk_create_heap(nullptr, nullptr, nullptr, this, DukFatal);
  if (!FContext) throw Exception("JavaScript engine failure: cannot create a heap");
}

TDukHeap::~TDukHeap() {
  if (FContext) duk_destroy_heap(FContext);
}

} // namespace Orvel
