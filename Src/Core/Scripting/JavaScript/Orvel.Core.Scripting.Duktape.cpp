#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.Duktape.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <malloc.h>

#include "Core/Messaging/Orvel.Core.Messaging.StandardStreams.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeInternals.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeValues.h"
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
// Written past a capture of the standard error: the abort would end its reader before it posts.
[[noreturn]] void DukFatal(void*, const char* message) {
  const std::string text = std::string("JavaScript engine failure: ") + (message ? message : "unknown") + "\n";
  [[maybe_unused]] const ssize_t written =
      ::write(TStandardStreamCapture::ConsoleErrorDescriptor(), text.data(), text.size());
  std::abort();
}

constexpr const char* kRealmKey = "\xFF" "OrvelRealm";
constexpr const char* kThreadKey = "\xFF" "OrvelRealmThread";
constexpr const char* kPristineGlobalKey = "\xFF" "OrvelPristineGlobal";
constexpr const char* kTargetKey = "\xFF" "OrvelRunTarget";
constexpr char kGlobalHandlerKey[] = "\xFF" "OrvelGlobalHandler";

TDukRealm* RealmOf(duk_context* ctx) {
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, kRealmKey);
  auto* realm = static_cast<TDukRealm*>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  return realm;
}

// Trap arguments: target, key, (value,) receiver. Symbols and other non-text keys are the
// target's business.
bool KeyText(duk_context* ctx, std::string_view& key) {
  if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) return false;
  duk_size_t len = 0;
  const char* s = duk_get_lstring(ctx, 1, &len);
  key = std::string_view(s, len);
  return true;
}

duk_ret_t TrapHas(duk_context* ctx) {
  std::string_view key;
  bool found = false;
  if (KeyText(ctx, key)) {
    duk_push_global_object(ctx);
    if (orvel_duk_raw_get_own(ctx, -1, key.data(), key.size())) found = true;
  }
  if (!found) {
    duk_dup(ctx, 1);
    found = duk_has_prop(ctx, 0);
  }
  if (!found && !key.empty())
    if (auto* names = RealmOf(ctx)->Names()) found = names->HasName(key);
  duk_push_boolean(ctx, found);
  return 1;
}

duk_ret_t TrapGet(duk_context* ctx) {
  std::string_view key;
  const bool text = KeyText(ctx, key);
  if (text) {
    duk_push_global_object(ctx);
    if (orvel_duk_raw_get_own(ctx, -1, key.data(), key.size())) return 1;
    duk_pop(ctx);
  }
  duk_dup(ctx, 1);
  if (!text || duk_has_prop(ctx, 0)) {
    duk_dup(ctx, 1);
    duk_get_prop(ctx, 0);
    return 1;
  }
  if (auto* names = RealmOf(ctx)->Names())
    if (names->GetName(ctx, key)) return 1;
  duk_push_undefined(ctx);
  return 1;
}

duk_ret_t TrapSet(duk_context* ctx) {
  std::string_view key;
  if (KeyText(ctx, key)) {
    duk_push_global_object(ctx);
    duk_dup(ctx, 2);
    if (orvel_duk_raw_put_own(ctx, -2, key.data(), key.size())) {
      duk_push_true(ctx);
      return 1;
    }
    duk_pop_2(ctx);
    duk_dup(ctx, 1);
    if (!duk_has_prop(ctx, 0))
      if (auto* names = RealmOf(ctx)->Names())
        if (names->SetName(ctx, key, 2)) {
          duk_push_true(ctx);
          return 1;
        }
  }
  // Own property of the run's target: a built-in of the same name is shadowed, not changed.
  duk_dup(ctx, 1);
  duk_dup(ctx, 2);
  duk_def_prop(ctx, 0, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_ENUMERABLE |
                          DUK_DEFPROP_SET_CONFIGURABLE);
  duk_push_true(ctx);
  return 1;
}

} // namespace

// The heap's blocks are counted by their usable size, which free() gives back as well. Growth
// fails past the limit, and in a native function a script called (a built-in) once the call is
// interrupted: the bytecode ends at its interrupt check with its own error, and neither the error
// object the engine makes nor what the host reads of it is refused. What shrinks or frees still
// works, so the engine unwinds and collects as usual.
void* TDukHeap::Allocate(void* heap, duk_size_t size) { return Reallocate(heap, nullptr, size); }

void* TDukHeap::Reallocate(void* heap, void* block, duk_size_t size) {
  auto& self = *static_cast<TDukHeap*>(heap);
  const uint64_t old = block ? malloc_usable_size(block) : 0;
  if (size == 0) {
    std::free(block);
    self.FUsed -= old;
    return nullptr;
  }
  if (size > old) {
    if (self.FLimit && self.FUsed - old + size > self.FLimit) return nullptr;
    if (self.Interrupted() && self.FContext && orvel_duk_script_in_native_call(self.FContext)) return nullptr;
  }
  void* grown = std::realloc(block, size);
  if (!grown) return nullptr;
  self.FUsed = self.FUsed - old + malloc_usable_size(grown);
  return grown;
}

void TDukHeap::Release(void* heap, void* block) {
  if (!block) return;
  static_cast<TDukHeap*>(heap)->FUsed -= malloc_usable_size(block);
  std::free(block);
}

TDukHeap::TDukHeap() {
  FContext = duk_create_heap(&Allocate, &Reallocate, &Release, this, DukFatal);
  if (!FContext) throw Exception("JavaScript engine failure: cannot create a heap");
}

TDukHeap::~TDukHeap() {
  if (FContext) duk_destroy_heap(FContext);
}

namespace {
constexpr size_t kCompiledEntries = 256;
// Bounds the texts the heap keeps (their compiled functions take about as much again).
constexpr size_t kCompiledBytes = 4 << 20;
constexpr const char* kCompiledKey = "\xff" "orvelCompiled";

// Pushes the heap stash's table of compiled functions, made on first use.
void PushCompiledTable(duk_context* ctx) {
  duk_push_heap_stash(ctx);
  if (!duk_get_prop_string(ctx, -1, kCompiledKey)) {
    duk_pop(ctx);
    duk_push_bare_object(ctx);
    duk_dup_top(ctx);
    duk_put_prop_string(ctx, -3, kCompiledKey);
  }
  duk_remove(ctx, -2);
}
} // namespace

duk_int_t TDukHeap::CompileCached(duk_context* ctx, const std::string& code, const char* fileName, bool expression,
                                  uint32_t* traits) {
  std::string key;
  key.reserve(code.size() + 2 + std::char_traits<char>::length(fileName));
  key.push_back(expression ? 'e' : 'p');
  key.append(fileName).push_back('\0');
  key.append(code);
  if (auto it = FCompiledIndex.find(key); it != FCompiledIndex.end()) {
    FCompiled.splice(FCompiled.begin(), FCompiled, it->second);
    if (traits) *traits = it->second->Traits;
    PushCompiledTable(ctx);
    duk_get_prop_index(ctx, -1, it->second->Slot);
    const duk_int_t rc = orvel_duk_push_closure(ctx, -1);
    duk_remove(ctx, -2);
    duk_remove(ctx, -2);
    if (rc == 0) ++FCacheHits;
    return rc;
  }
  Duk::PushText(ctx, code);
  duk_push_string(ctx, fileName);
  const duk_int_t rc = orvel_duk_pcompile_template(ctx, expression ? DUK_COMPILE_EVAL : 0);
  if (rc != 0) return rc;
  const uint32_t slot = FNextSlot++;
  const auto codeTraits = static_cast<uint32_t>(orvel_duk_code_traits(ctx, -1));
  if (traits) *traits = codeTraits;
  PushCompiledTable(ctx);
  duk_dup(ctx, -2);
  duk_put_prop_index(ctx, -2, slot);
  FCompiledBytes += key.size();
  FCompiled.push_front(TCompiled{std::move(key), slot, codeTraits});
  FCompiledIndex.emplace(FCompiled.front().Key, FCompiled.begin());
  while (FCompiled.size() > kCompiledEntries || (FCompiledBytes > kCompiledBytes && FCompiled.size() > 1)) {
    duk_del_prop_index(ctx, -1, FCompiled.back().Slot);
    FCompiledBytes -= FCompiled.back().Key.size();
    FCompiledIndex.erase(FCompiled.back().Key);
    FCompiled.pop_back();
  }
  duk_pop(ctx);
  // [ template ] -> [ closure ]
  const duk_int_t closed = orvel_duk_push_closure(ctx, -1);
  duk_remove(ctx, -2);
  return closed;
}

TDukRealm::TDukRealm(IDukGlobalNames* names, TEnvironmentSetup setup) : FNames(names), FSetup(setup) {
  duk_context* ctx = FHeap.Context();
  duk_push_heap_stash(ctx);
  duk_push_pointer(ctx, this);
  duk_put_prop_string(ctx, -2, kRealmKey);
  duk_pop(ctx);
  NewEnvironment();
}

TDukRealm::~TDukRealm() = default;

void TDukRealm::NewEnvironment() {
  duk_context* ctx = FHeap.Context();
  duk_push_heap_stash(ctx);
  duk_push_thread_new_globalenv(ctx);
  FThread = duk_get_context(ctx, -1);
  duk_put_prop_string(ctx, -2, kThreadKey); // keeps the thread (and drops the previous one)
  duk_pop(ctx);
  // The thread's own global object, kept before anything replaces it: the built-ins' home. (The
  // global stash belongs to the global object, so it is the heap stash that keeps it.)
  duk_push_heap_stash(FThread);
  duk_push_global_object(FThread);
  if (FSetup) FSetup(FThread);
  duk_dup_top(FThread);
  duk_put_prop_string(FThread, -3, kPristineGlobalKey);
  FPristine.reset(orvel_duk_builtins_snapshot(FThread, -1));
  duk_pop_2(FThread);
  FUsed = false;
}

void TDukRealm::TSnapshotFree::operator()(orvel_duk_snapshot* snapshot) const { orvel_duk_snapshot_free(snapshot); }

bool TDukRealm::BuiltInsUnchanged() const { return orvel_duk_builtins_unchanged(FThread, FPristine.get()) != 0; }

void TDukRealm::Open() {
  FGlobals.reset();
  if (FUsed && !BuiltInsUnchanged()) {
    ++FRebuilt;
    NewEnvironment();
  }
  FUsed = true;
  duk_context* ctx = FThread;
  // The global object of this Open: a proxy over an empty target whose prototype is the thread's
  // own global object, where the built-ins stay untouched.
  duk_push_bare_object(ctx);
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, kPristineGlobalKey);
  duk_remove(ctx, -2);
  duk_set_prototype(ctx, -2);
  duk_push_heap_stash(ctx);
  duk_dup(ctx, -2);
  duk_put_prop_string(ctx, -2, kTargetKey);
  duk_pop(ctx);
  PushCachedHandler(ctx, kGlobalHandlerKey, {{"has", TrapHas, 2}, {"get", TrapGet, 3}, {"set", TrapSet, 4}});
  duk_push_proxy(ctx, 0);
  duk_set_global_object(ctx);
}

bool TDukRealm::RecordGlobals() {
  duk_context* ctx = FThread;
  duk_push_global_object(ctx);
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, kTargetKey);
  duk_remove(ctx, -2);
  FGlobals.reset(duk_is_object(ctx, -1) ? orvel_duk_objects_snapshot(ctx, -2, -1) : nullptr);
  duk_pop_2(ctx);
  return FGlobals != nullptr;
}

bool TDukRealm::GlobalsUnchanged(bool builtIns) const {
  // The globals first: while their tables stand, the objects recorded with them are alive.
  if (!FGlobals || !orvel_duk_builtins_unchanged(FThread, FGlobals.get())) return false;
  return !builtIns || BuiltInsUnchanged();
}

void PushCachedHandlerAt(duk_context* ctx, const char* key, size_t length, std::initializer_list<TDukTrap> traps) {
  duk_push_heap_stash(ctx);
  if (!duk_get_prop_literal_raw(ctx, -1, key, length)) {
    duk_pop(ctx);
    duk_push_bare_object(ctx);
    for (const auto& trap : traps) {
      duk_push_c_function(ctx, trap.Function, trap.Arguments);
      duk_put_prop_string(ctx, -2, trap.Name);
    }
    duk_dup_top(ctx);
    duk_put_prop_literal_raw(ctx, -3, key, length);
  }
  duk_remove(ctx, -2);
}

bool TDukRealm::PushScriptGlobal(std::string_view name) {
  duk_context* ctx = FThread;
  duk_push_global_object(ctx);
  if (orvel_duk_raw_get_own(ctx, -1, name.data(), name.size())) {
    duk_remove(ctx, -2);
    return true;
  }
  duk_pop(ctx);
  // Assigned globals are own properties of the run's target (its prototype holds the built-ins).
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, kTargetKey);
  duk_remove(ctx, -2);
  if (duk_is_object(ctx, -1) && orvel_duk_raw_get_own(ctx, -1, name.data(), name.size())) {
    duk_remove(ctx, -2);
    return true;
  }
  duk_pop(ctx);
  return false;
}

} // namespace Orvel
