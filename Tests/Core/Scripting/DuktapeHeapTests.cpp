#include <gtest/gtest.h>

#include <thread>

#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.Duktape.h"

using namespace Orvel;

// The engine is built with the interrupt check, the debugger and proxies; the shipped library
// has neither of the first two, so a wrong build configuration shows here first.
TEST(DuktapeHeapTest, BuiltWithTheHostChecks) {
#if !defined(DUK_USE_EXEC_TIMEOUT_CHECK) || !defined(DUK_USE_INTERRUPT_COUNTER) || !defined(DUK_USE_DEBUGGER_SUPPORT)
  FAIL() << "duk_config.h is not the generated one";
#endif
  TDukHeap heap;
  duk_context* ctx = heap.Context();
  ASSERT_EQ(duk_peval_string(ctx, "typeof Proxy + ':' + (6 * 7)"), 0);
  EXPECT_STREQ(duk_get_string(ctx, -1), "function:42");
  duk_pop(ctx);
}

TEST(DuktapeHeapTest, AnEndlessLoopEndsWhenInterrupted) {
  TDukHeap heap;
  duk_context* ctx = heap.Context();
  std::thread stopper([&] { heap.Interrupt(); });
  // The loop runs until the flag is seen, however late the other thread sets it.
  const int rc = duk_peval_string(ctx, "while (true) {}");
  stopper.join();
  EXPECT_NE(rc, 0);
  heap.ClearInterrupt();
  duk_pop(ctx);
  ASSERT_EQ(duk_peval_string(ctx, "1 + 1"), 0) << "the heap stays usable";
  EXPECT_EQ(duk_get_int(ctx, -1), 2);
  duk_pop(ctx);
}
