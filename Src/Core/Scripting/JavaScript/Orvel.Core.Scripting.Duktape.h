#pragma once
// The JavaScript engine's heaps and realms. A heap lives as long as its owner; its interrupt flag
// lets another thread end a running script. A realm gives every Open a fresh global environment
// on the same heap in microseconds (a new global environment of the engine costs a fraction of a
// millisecond, more than a whole script event may take).
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "duktape.h"

struct orvel_duk_snapshot;

namespace Orvel {

class TDukHeap {
public:
  TDukHeap();
  ~TDukHeap();
  TDukHeap(const TDukHeap&) = delete;
  TDukHeap& operator=(const TDukHeap&) = delete;

  duk_context* Context() const { return FContext; }
  // Ends the script call that runs on the heap (any thread may ask); the call fails with a
  // RangeError. The bytecode loop sees it at its next check; a built-in that runs long inside
  // the engine (a join of millions of items) never reaches that check, so while a script's call
  // of a native function runs, an allocation that would grow the heap fails too, and the built-in
  // ends with the engine's allocation error. Cleared with ClearInterrupt before the next call.
  void Interrupt() { FInterrupt.store(true, std::memory_order_relaxed); }
  void ClearInterrupt() { FInterrupt.store(false, std::memory_order_relaxed); }
  bool Interrupted() const { return FInterrupt.load(std::memory_order_relaxed); }

  // The bytes the heap may hold (0: no limit). Past it an allocation fails: the engine collects
  // garbage and tries again, then the script fails with its RangeError. Set on the heap's thread.
  void SetMemoryLimit(uint64_t bytes) { FLimit = bytes; }
  uint64_t MemoryLimit() const { return FLimit; }
  // The bytes the heap holds now.
  uint64_t MemoryUsed() const { return FUsed; }

  // Compiles `code` as a program (or as an expression) on `ctx` and pushes the function, bound to
  // the context's global environment of now; on a syntax error pushes the error and answers
  // non-zero, as duk_pcompile does. The heap keeps what it compiled (every script event compiles
  // the same few texts): a text compiled before only gets a new function of the kept one.
  // `traits`, when given, gets what the code can do (ORVEL_DUK_CODE_* of DuktapeInternals).
  duk_int_t CompileCached(duk_context* ctx, const std::string& code, const char* fileName, bool expression,
                          uint32_t* traits = nullptr);
  // How many compiles the cache answered.
  int64_t CompileCacheHits() const { return FCacheHits; }

private:
  static void* Allocate(void* heap, duk_size_t size);
  static void* Reallocate(void* heap, void* block, duk_size_t size);
  static void Release(void* heap, void* block);

  uint64_t FLimit = 0;
  uint64_t FUsed = 0;
  struct TCompiled {
    std::string Key;
    uint32_t Slot; // where the heap stash's table of compiled functions holds it
    uint32_t Traits;
  };
  std::atomic<bool> FInterrupt{false};
  duk_context* FContext = nullptr;
  // Most recently used first; bounded in entries and bytes.
  std::list<TCompiled> FCompiled;
  std::unordered_map<std::string_view, std::list<TCompiled>::iterator> FCompiledIndex;
  size_t FCompiledBytes = 0;
  uint32_t FNextSlot = 0;
  int64_t FCacheHits = 0;
};

// One trap of a proxy handler.
struct TDukTrap {
  const char* Name;
  duk_c_function Function;
  duk_idx_t Arguments;
};
// Pushes the proxy handler with these traps that the heap keeps under `key`, made on first use:
// handlers hold no state, so every proxy of a kind shares one. The key is a character array of
// static storage: the engine keeps its interned form by the array's address.
void PushCachedHandlerAt(duk_context* ctx, const char* key, size_t length, std::initializer_list<TDukTrap> traps);
template <size_t N>
void PushCachedHandler(duk_context* ctx, const char (&key)[N], std::initializer_list<TDukTrap> traps) {
  PushCachedHandlerAt(ctx, key, N - 1, traps);
}

// Names a realm's owner serves beyond the script's own and the built-ins: named items, members of
// global items, user variables. Called on the realm's thread while a script runs.
struct IDukGlobalNames {
  virtual ~IDukGlobalNames() = default;
  virtual bool HasName(std::string_view name) = 0;
  // Pushes the value and answers true, or pushes nothing and answers false.
  virtual bool GetName(duk_context* ctx, std::string_view name) = 0;
  // Stores the value at `valueIndex`; false when the owner does not serve the name.
  virtual bool SetName(duk_context* ctx, std::string_view name, duk_idx_t valueIndex) = 0;
};

// Global names resolve in this order: what the script defined since the Open, the built-ins, the
// owner's names. What a script defines or assigns, and any change it makes to a built-in object,
// is gone at the next Open.
class TDukRealm {
public:
  // Adds the host's own built-ins to a new environment's global object (it is on the stack top):
  // they are restored with the others whenever a script changed one.
  using TEnvironmentSetup = void (*)(duk_context* ctx);
  explicit TDukRealm(IDukGlobalNames* names = nullptr, TEnvironmentSetup setup = nullptr);
  ~TDukRealm();
  TDukRealm(const TDukRealm&) = delete;
  TDukRealm& operator=(const TDukRealm&) = delete;

  void SetNames(IDukGlobalNames* names) { FNames = names; }
  IDukGlobalNames* Names() const { return FNames; }
  TDukHeap& Heap() { return FHeap; }
  // The context scripts run on: valid until the next Open.
  duk_context* Context() const { return FThread; }
  // A fresh global environment.
  void Open();
  // Pushes a global the scripts of this Open defined (declared or assigned) and answers true;
  // pushes nothing for any other name (built-ins and the owner's names included).
  bool PushScriptGlobal(std::string_view name);
  // How many Opens had to make a new environment because a script changed a built-in.
  int RebuiltEnvironments() const { return FRebuilt; }
  // Records the globals the scripts of this Open defined, and every object they hold, as they
  // are now; false when they cannot be recorded (accessors, too many objects).
  bool RecordGlobals();
  // True while the recorded globals and, with `builtIns`, the built-ins are as they were when
  // recorded: nothing run since left a trace in the environment. False without a record.
  bool GlobalsUnchanged(bool builtIns) const;

private:
  struct TSnapshotFree {
    void operator()(orvel_duk_snapshot* snapshot) const;
  };
  void NewEnvironment();
  bool BuiltInsUnchanged() const;
  TDukHeap FHeap;
  IDukGlobalNames* FNames;
  TEnvironmentSetup FSetup;
  duk_context* FThread = nullptr; // held in the heap's stash
  // The built-ins as the environment made them.
  std::unique_ptr<orvel_duk_snapshot, TSnapshotFree> FPristine;
  // The globals of this Open as RecordGlobals found them.
  std::unique_ptr<orvel_duk_snapshot, TSnapshotFree> FGlobals;
  int FRebuilt = 0;
  bool FUsed = false;
};

} // namespace Orvel
