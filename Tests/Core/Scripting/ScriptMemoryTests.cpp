// What the script engines count as their script's memory, and how a terminate reaches a script
// that runs inside a long built-in: the VBScript interpreter counts what its values hold, the
// JavaScript heap its own blocks, and both refuse to grow once the run is interrupted.
#include <gtest/gtest.h>

#include "Core/Scripting/Orvel.Core.Platform.ScriptObjects.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.Duktape.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Interpreter.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

using namespace Orvel;
using namespace Orvel::VBScript;

namespace {

constexpr uint64_t kMB = 1'000'000;

// The host's name "Halt": a call interrupts the interpreter, as a terminate from another thread
// would at that moment, and answers its argument.
class THalt : public virtual IDispatch, public IVBNameResolver {
public:
  explicit THalt(TVBInterpreter& vb) : FVb(vb) {}
  bool FindName(const std::string& name, std::shared_ptr<IDispatch>& object, TDispID& id) override {
    if (!SameText(name, "Halt")) return false;
    object = std::shared_ptr<IDispatch>(std::shared_ptr<IDispatch>(), this);
    id = DISPID_UNKNOWN;
    return true;
  }
  uint64_t NamesStamp() override { return 1; }
  HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<TDispID>&) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(TDispID, uint16_t, TDispParams& params, Variant* result, TExcepInfo*) override {
    FVb.Interrupt();
    if (result && !params.Args.empty()) *result = params.Args[0].Deref();
    return S_OK;
  }

private:
  TVBInterpreter& FVb;
};

} // namespace

// What the values hold: texts beyond the few bytes a value keeps in itself, arrays with their
// elements, the fields of the script's objects and what a Dictionary keeps, each array and object
// once however often it is reached (and a Dictionary that holds itself ends the count); what the
// script dropped no longer counts.
TEST(ScriptMemoryTest, TheVBScriptInterpreterCountsWhatItsValuesHold) {
  RegisterScriptObjectClasses();
  const struct {
    const char* Text;
    uint64_t Least, Most;
    const char* Cleanup = ""; // what breaks a cycle the script made
  } cases[] = {
      {"s = Space(1000000)", kMB, kMB + 4096},
      {"s = Space(1000000)\ns = Empty\nt = \"short\"", 0, 4096},
      {"Dim a(9)\nFor i = 0 To 9 : a(i) = Space(100000) : Next", kMB, kMB + 4096},
      {"Class Box\n  Public Text\nEnd Class\nSet b = New Box\nb.Text = Space(1000000)", kMB, kMB + 4096},
      {"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"k\", Space(1000000)", kMB, kMB + 4096},
      {"a = Array(Space(1000000))\nb = a\nSet d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"a\", a\n"
       "d.Add \"me\", d",
       2 * kMB, 2 * kMB + 4096, "d.RemoveAll"},
      {"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"k\", Space(1000000)\nd.RemoveAll", 0, 4096},
  };
  for (const auto& c : cases) {
    TVBInterpreter vb;
    vb.Execute(c.Text);
    EXPECT_GE(vb.HeldBytes(), c.Least) << c.Text;
    EXPECT_LE(vb.HeldBytes(), c.Most) << c.Text;
    vb.Execute(c.Cleanup);
  }
}

// An interrupt that comes while one statement runs a built-in over a large text or list ends the
// built-in where its value grows (or before it is made), not at the next statement; with no
// memory limit as with one. The interpreter runs again afterwards.
TEST(ScriptMemoryTest, AnInterruptEndsAVBScriptBuiltInThatRunsLong) {
  const char* const statements[] = {
      "x = Replace(s, \" \", Halt(\"ab\"))", "x = Join(a, Halt(Space(10)))", "x = Split(s, Halt(\" \"))",
      "x = Filter(a, Halt(\"\"))",           "x = Space(Halt(200000000))",
  };
  for (uint64_t limit : {uint64_t(0), uint64_t(1) << 30}) {
    for (const char* statement : statements) {
      TVBInterpreter vb;
      THalt halt(vb);
      vb.SetNameResolver(&halt);
      vb.SetMemoryLimit(limit);
      vb.Execute("s = Space(5000000)\nReDim a(200000)");
      try {
        vb.Execute(statement);
        ADD_FAILURE() << statement << " ran to its end";
      } catch (const EVBRuntimeError& e) {
        EXPECT_TRUE(e.Interrupted()) << statement << ": " << e.Message();
      }
      vb.ClearInterrupt();
      EXPECT_TRUE(vb.Evaluate("IsEmpty(x)").AsBoolean()) << statement;
      EXPECT_EQ(vb.Evaluate("Len(s)").AsInteger(), 5000000) << statement;
    }
  }
}

// A terminate that comes while the JavaScript engine runs a built-in (a join of millions of
// items) ends it at its next allocation: the bytecode's interrupt check comes only after the
// built-in. Once cleared, the heap serves scripts again.
TEST(ScriptMemoryTest, AnInterruptEndsAJavaScriptBuiltInThatRunsLong) {
  TDukHeap heap;
  duk_context* ctx = heap.Context();
  duk_push_c_function(
      ctx,
      [](duk_context* c) -> duk_ret_t {
        duk_memory_functions functions;
        duk_get_memory_functions(c, &functions);
        static_cast<TDukHeap*>(functions.udata)->Interrupt();
        return 0;
      },
      0);
  duk_put_global_string(ctx, "halt");
  for (const char* code : {"halt(); new Array(3000000).join('ab').length",
                           "var a = []; for (var i = 0; i < 300000; i++) a.push(i); halt(); a.sort().length"}) {
    const bool failed = duk_peval_string(ctx, code) != 0;
    const std::string result = duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    EXPECT_TRUE(failed) << code << " ran to its end: " << result;
    heap.ClearInterrupt();
  }
  ASSERT_EQ(duk_peval_string(ctx, "new Array(1000).join('ab').length"), 0) << duk_safe_to_string(ctx, -1);
  EXPECT_EQ(duk_get_int(ctx, -1), 1998);
  duk_pop(ctx);
}
