#pragma once
// The JavaScript engine's heaps and realms. A heap lives as long as its owner; its interrupt flag
// lets another thread end a running script. A realm gives every Open a fresh global environment
// on the same heap in microseconds (a new global environment of the engine costs a fraction of a
// millisecond, more than a whole script event may take).
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "duktape.h"

namespace Orvel {

class TDukHeap {
public:
  TDukHeap();
  ~TDukHeap();
  TDukHeap(const TDukHeap&) = delete;
  TDukHeap& operator=(const TDukHeap&) = delete;

  duk_context* Context() const { return FContext; }
  // Ends the script call that runs on the heap (any thread may ask); the call fails with a
  // RangeError. Cleared with ClearInterrupt before the next call.
  void Interrupt() { FInterrupt.store(true, std::memory_order_relaxed); }
  void ClearInterrupt() { FInterrupt.store(false, std::memory_order_relaxed); }
  bool Interrupted() const { return FInterrupt.load(std::memory_order_relaxed); }

private:
  std::atomic<bool> FInterrupt{false};
  duk_context* FContext = nullptr;
};

// One trap of a proxy handler.
struct TDukTrap {
  const char* Name;
  duk_c_function Function;
  duk_idx_t Arguments;
};
// Pushes the proxy handler with these traps that the heap keeps under `key`, made on first use:
// handlers hold no state, so every proxy of a kind shares one.
void PushCachedHandler(duk_context* ctx, const char* key, std::initializer_list<TDukTrap> traps);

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
  explicit TDukRealm(IDukGlobalNames* names = nullptr);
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

private:
  void NewEnvironment();
  uint64_t Fingerprint() const;
  TDukHeap FHeap;
  IDukGlobalNames* FNames;
  duk_context* FThread = nullptr; // held in the heap's stash
  uint64_t FPristine = 0;
  int FRebuilt = 0;
  bool FUsed = false;
};

} // namespace Orvel
