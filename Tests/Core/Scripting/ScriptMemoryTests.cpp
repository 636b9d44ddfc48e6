// What the script engines count as their script's memory, and how a terminate reaches a script
// that runs inside a long built-in.
#include <gtest/gtest.h>

#include <string>

#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.Duktape.h"

using namespace Orvel;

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
