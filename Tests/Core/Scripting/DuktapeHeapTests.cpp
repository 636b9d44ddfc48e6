#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.Duktape.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeInternals.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

using namespace Orvel;

namespace {

// Evaluates in the realm's current environment: the result as text, or "error: " + message.
std::string Eval(duk_context* ctx, const char* code) {
  std::string out;
  if (duk_peval_string(ctx, code) != 0) out = "error: ";
  out += duk_safe_to_string(ctx, -1);
  duk_pop(ctx);
  return out;
}

// Serves "Dyn" as an owner's name with a stored integer.
class TNames : public IDukGlobalNames {
public:
  std::map<std::string, int, std::less<>> Values{{"Dyn", 10}};
  bool HasName(std::string_view name) override { return Values.count(std::string(name)) > 0; }
  bool GetName(duk_context* ctx, std::string_view name) override {
    auto it = Values.find(name);
    if (it == Values.end()) return false;
    duk_push_int(ctx, it->second);
    return true;
  }
  bool SetName(duk_context* ctx, std::string_view name, duk_idx_t valueIndex) override {
    auto it = Values.find(name);
    if (it == Values.end()) return false;
    it->second = duk_to_int(ctx, valueIndex);
    return true;
  }
};

} // namespace

// The engine is built with the interrupt check, the debugger and proxies; the shipped library
// has neither of the first two, so a wrong build configuration shows here first.
TEST(DuktapeHeapTest, BuiltWithTheHostChecks) {
#if !defined(DUK_USE_EXEC_TIMEOUT_CHECK) || !defined(DUK_USE_INTERRUPT_COUNTER) || !defined(DUK_USE_DEBUGGER_SUPPORT)
  FAIL() << "duk_config.h is not the generated one";
#endif
  TDukHeap heap;
  EXPECT_EQ(Eval(heap.Context(), "typeof Proxy + ':' + (6 * 7)"), "function:42");
}

TEST(DuktapeHeapTest, AnEndlessLoopEndsWhenInterrupted) {
  TDukHeap heap;
  duk_context* ctx = heap.Context();
  std::thread stopper([&] { heap.Interrupt(); });
  // The loop runs until the flag is seen, however late the other thread sets it.
  const std::string result = Eval(ctx, "while (true) {}");
  stopper.join();
  EXPECT_EQ(result.rfind("error: RangeError", 0), 0u) << result;
  heap.ClearInterrupt();
  EXPECT_EQ(Eval(ctx, "1 + 1"), "2") << "the heap stays usable";
}

// Past its limit an allocation fails: the script ends with the engine's allocation error, what it
// made is collected, and the heap goes on serving scripts within the limit.
TEST(DuktapeHeapTest, AScriptPastTheMemoryLimitFailsWithTheAllocationError) {
  TDukHeap heap;
  duk_context* ctx = heap.Context();
  heap.SetMemoryLimit(16 << 20);
  for (const char* grow : {"var s = 'x'; for (;;) s = s + s;", "var a = []; for (;;) a.push(new Array(1000).join('x') + a.length);"}) {
    const std::string result = Eval(ctx, grow);
    EXPECT_EQ(result, "error: Error: alloc failed") << grow;
    EXPECT_LE(heap.MemoryUsed(), 16u << 20) << grow;
    duk_gc(ctx, 0);
  }
  EXPECT_EQ(Eval(ctx, "s = null; a = null; new Array(100000).join('y').length"), "99999") << "the heap stays usable";
  EXPECT_GT(heap.MemoryUsed(), 0u);
}

TEST(DukRealmTest, EveryOpenStartsFromAFreshGlobalEnvironment) {
  TNames names;
  TDukRealm realm(&names);
  realm.Open();
  duk_context* ctx = realm.Context();
  EXPECT_EQ(Eval(ctx, "var x = 1; function f() { return x + 1; } y = 5; escape = null; f()"), "2");
  EXPECT_EQ(Eval(ctx, "f = function () { return 7; }; f() + y"), "12") << "a declared function can be replaced";
  EXPECT_EQ(Eval(ctx, "Dyn + 1"), "11");
  EXPECT_EQ(Eval(ctx, "Dyn = 42; Dyn"), "42");
  EXPECT_EQ(names.Values["Dyn"], 42) << "an assignment to an owner's name goes to the owner";
  EXPECT_EQ(Eval(ctx, "Nope"), "error: ReferenceError: identifier 'Nope' undefined");

  realm.Open();
  ctx = realm.Context();
  EXPECT_EQ(Eval(ctx, "typeof x + typeof f + typeof y"), "undefinedundefinedundefined");
  EXPECT_EQ(Eval(ctx, "escape('a b')"), "a%20b") << "a built-in the last script overwrote is back";
  EXPECT_EQ(realm.RebuiltEnvironments(), 0) << "nothing built in was changed, so nothing was rebuilt";
}

TEST(DukRealmTest, AChangedBuiltInDoesNotReachTheNextOpen) {
  struct TCase {
    const char* change;
    const char* check;
    const char* pristine;
  } cases[] = {
      {"String.prototype.shout = function () { return this + '!'; }", "typeof ''.shout", "undefined"},
      {"Math.max = function () { return -1; }", "Math.max(1, 2)", "2"},
      {"delete JSON.stringify", "typeof JSON.stringify", "function"},
      {"Array.prototype.push.extra = 1", "typeof [].push.extra", "undefined"},
      {"Object.freeze(Math)", "Object.isFrozen(Math)", "false"},
      {"Object.prototype[0] = 'x'", "({})[0] === undefined", "true"},
  };
  TDukRealm realm;
  int rebuilt = 0;
  for (const auto& c : cases) {
    realm.Open();
    EXPECT_EQ(Eval(realm.Context(), c.change).rfind("error", 0), std::string::npos) << c.change;
    realm.Open();
    EXPECT_EQ(Eval(realm.Context(), c.check), c.pristine) << c.change;
    EXPECT_EQ(realm.RebuiltEnvironments(), ++rebuilt) << c.change;
  }
}

namespace {

// Compiles through the heap's cache and runs: the result as text, or "error: " + message (a
// thrown error also gives its line).
std::string RunCached(TDukRealm& realm, const std::string& code, bool expression = false) {
  duk_context* ctx = realm.Context();
  std::string out;
  if (realm.Heap().CompileCached(ctx, code, "script", expression) != 0 || duk_pcall(ctx, 0) != 0) {
    out = "error: ";
    if (duk_is_error(ctx, -1)) {
      duk_get_prop_string(ctx, -1, "lineNumber");
      out += std::to_string(duk_get_int(ctx, -1)) + " ";
      duk_pop(ctx);
    }
  }
  out += duk_safe_to_string(ctx, -1);
  duk_pop(ctx);
  return out;
}

} // namespace

// A text compiled once is loaded from its bytecode at every later Open, and then behaves as if
// compiled there: it declares into that Open's globals, not into the first one's.
TEST(DukRealmTest, ACachedScriptRunsInTheEnvironmentOfEachOpen) {
  TNames names;
  TDukRealm realm(&names);
  const std::string program = "var seen = typeof counter; var counter = 1; function f() { return Dyn + counter; }\n"
                              "seen + ':' + f()";
  const std::string failing = "var a = 1;\n\nnoSuchName + a";
  for (int open = 0; open < 3; ++open) {
    realm.Open();
    EXPECT_EQ(RunCached(realm, program), "undefined:11") << "open " << open;
    ASSERT_TRUE(realm.PushScriptGlobal("counter")) << "the declaration went to this Open's globals";
    duk_pop(realm.Context());
    EXPECT_EQ(RunCached(realm, "counter + 1", true), "2") << "an expression sees them";
    EXPECT_EQ(RunCached(realm, failing), "error: 3 ReferenceError: identifier 'noSuchName' undefined")
        << "the line of an error survives the cache";
  }
  EXPECT_EQ(realm.Heap().CompileCacheHits(), 6);
  realm.Open();
  EXPECT_EQ(RunCached(realm, "var = ;").rfind("error: ", 0), 0u) << "a syntax error is not cached";
  EXPECT_EQ(RunCached(realm, "var = ;").rfind("error: ", 0), 0u);
  EXPECT_EQ(realm.Heap().CompileCacheHits(), 6);
}

namespace {

int gAlive = 0;
struct TCounted {
  TCounted() { ++gAlive; }
  ~TCounted() { --gAlive; }
};

// A native function that holds an object while an error leaves it: a thrown exception, or a
// script error raised through the engine.
duk_ret_t NativeThatFails(duk_context* ctx) {
  TCounted held;
  if (duk_get_int(ctx, 0) == 1) throw Exception("native failure");
  return duk_error(ctx, DUK_ERR_TYPE_ERROR, "engine failure");
}

} // namespace

TEST(DuktapeHeapTest, ErrorsUnwindNativeFramesWithTheirDestructors) {
  TDukHeap heap;
  duk_context* ctx = heap.Context();
  duk_push_c_function(ctx, NativeThatFails, 1);
  duk_put_global_string(ctx, "fail");
  EXPECT_EQ(Eval(ctx, "try { fail(1); } catch (e) { String(e); }"),
            "TypeError: caught invalid c++ std::exception 'native failure' (perhaps thrown by user code)");
  EXPECT_EQ(Eval(ctx, "try { fail(2); } catch (e) { e.message; }"), "engine failure");
  EXPECT_EQ(gAlive, 0) << "the held object was destroyed on the way out both times";
}

namespace {

uint32_t TraitsOf(TDukRealm& realm, const std::string& program) {
  uint32_t traits = 0xFFFF;
  EXPECT_EQ(realm.Heap().CompileCached(realm.Context(), program, "script", false, &traits), 0) << program;
  duk_pop(realm.Context());
  return traits;
}

} // namespace

// What a program may do decides whether a host may keep it open: only a program that does
// nothing but declare can stand for its own fresh run, and only routines that change no object
// that was there before them (no property writes or deletes, no calls, no with blocks) let the
// built-ins go unchecked. The answer comes from the compiled code, so it holds for a text loaded
// from the cache too.
TEST(DukRealmTest, CodeTraitsTellWhatAProgramCanDo) {
  constexpr uint32_t kDeclares = ORVEL_DUK_CODE_ONLY_DECLARES, kFree = ORVEL_DUK_CODE_WRITE_FREE;
  const struct {
    const char* Program;
    uint32_t Traits;
  } cases[] = {
      {"function BeforeAction(a, b_) {\r\n var x = 1;\r\n};", kDeclares | kFree},
      {"var n;\nfunction f() { SkipAction = true; n = (n || 0) + 1; return [n, {a: n}, /x/]; }", kDeclares | kFree},
      {"function f() { var g = function() { return 1; }; return typeof g; }", kDeclares | kFree},
      {"var n = 0;\nfunction f() {}", kFree},
      {"f();\nfunction f() {}", kFree},
      {"function f() { Math.leak = 1; }", kDeclares},
      {"function f() { delete Math.max; }", kDeclares},
      {"function f() { Math.n++; }", kDeclares},
      {"function f() { g(); }\nfunction g() {}", kDeclares},
      {"function f() { with (Math) { max = 1; } }", kDeclares},
      {"function f() { try { n = 1; } catch (e) {} }", kDeclares},
      {"function f() { return { get x() { Math.leak = 1; } }; }", kDeclares},
      {"function f() { return function() { return function() { this.leak = 1; }; }; }", kDeclares},
  };
  TDukRealm realm;
  for (int round = 0; round < 2; ++round) // the second round is answered from the cache
    for (const auto& c : cases) EXPECT_EQ(TraitsOf(realm, c.Program), c.Traits) << c.Program << " (round " << round << ")";
  EXPECT_EQ(realm.Heap().CompileCacheHits(), static_cast<int64_t>(std::size(cases)));
}

// The record of what a program declared proves that a later run left no trace: any change to a
// global, to an object a global holds or to a built-in shows, and the built-ins can be left out
// of the check.
TEST(DukRealmTest, TheRecordOfTheGlobalsShowsEveryTraceARunLeaves) {
  const struct {
    const char* Run;
    bool GlobalsStand; // the script's own globals and what they hold
    bool BuiltInsStand;
  } cases[] = {
      {"f(2) + counterRead()", true, true},
      {"counter = 1", false, true},
      {"leak = 1", false, true},
      {"f = null", false, true},
      {"f.leak = 1", false, true},
      {"f.prototype.leak = 1", false, true},
      {"delete f.prototype.constructor", false, true},
      {"Object.defineProperty(this, 'leak', { value: 1 })", false, true},
      {"Object.freeze(f)", false, true},
      {"Math.leak = 1", true, false},
      {"Array.prototype.push = null", true, false},
  };
  TDukRealm realm;
  for (const auto& c : cases) {
    realm.Open();
    EXPECT_FALSE(realm.GlobalsUnchanged(false)) << "nothing recorded yet";
    EXPECT_EQ(RunCached(realm, "var counter;\nfunction f(a) { return a * 2; }\nfunction counterRead() { return counter; }"),
              "undefined");
    ASSERT_TRUE(realm.RecordGlobals());
    EXPECT_TRUE(realm.GlobalsUnchanged(true));
    Eval(realm.Context(), c.Run);
    EXPECT_EQ(realm.GlobalsUnchanged(false), c.GlobalsStand) << c.Run;
    EXPECT_EQ(realm.GlobalsUnchanged(true), c.GlobalsStand && c.BuiltInsStand) << c.Run;
  }
}
