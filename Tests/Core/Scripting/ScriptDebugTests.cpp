/*
 * Runs one four-line script in a Duktape realm under a debug session and checks where it stops and
 * what it still computes. The session ties the realm's context to the shared debug application,
 * and a line with a breakpoint holds the script until the debugger connected to that application
 * lets it go on. One test resumes it from a second thread, the other connects a debugger that
 * needs no outside word. Both disconnect their debugger at the end, because the application is
 * shared and outlives the test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Debugger.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.DummyDebugger.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Global.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.Duktape.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeDebug.h"

using namespace Orvel;

namespace {

const char* kScript = "var a = 1;\na = a + 1;\na = a * 10;\na;\n";

// Compiles the script under the document's name and runs it: its value, or "error: " + message.
std::string RunScript(duk_context* ctx) {
  duk_push_string(ctx, "Orvel");
  // duk_pcall runs only if compiling gave 0. Either way one value is left on the stack, error or
  // result, so one pop balances it.
  if (duk_pcompile_string_filename(ctx, 0, kScript) != 0 || duk_pcall(ctx, 0) != 0) {
    std::string error = std::string("error: ") + duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    return error;
  }
  std::string value = duk_safe_to_string(ctx, -1);
  duk_pop(ctx);
  return value;
}

} // namespace

TEST(ScriptDebugTest, ABreakpointStopsUntilTheDebuggerSaysGo) {
  ASSERT_TRUE(GetPDM()) << "the first call makes the manager and its application";
  auto application = GetDebugApplication();
  ASSERT_TRUE(application);
  GetPDM();
  ASSERT_EQ(application, GetDebugApplication()) << "every host shares the one application";
  auto debugger = TOrvelActiveScriptingDebugger::Create();
  std::atomic<int> brokenAt{0};
  std::thread resumer;
  std::atomic<bool> released{false};
  debugger->SetOnBreak([&](const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBREAKREASON reason) {
    EXPECT_EQ(reason, BREAKREASON_BREAKPOINT);
    brokenAt = thread->GetBreakLine();
    // The word comes later and from another thread; the script waits for it.
    resumer = std::thread([thread, &released] {
      released = true;
      thread->GetApplication()->ResumeFromBreakPoint(thread, BREAKRESUMEACTION_CONTINUE, ERRORRESUMEACTION_ReexecuteErrorStatement);
    });
  });
  debugger->StartDebugSession(application);

  TDukRealm realm;
  realm.Open();
  auto document = GetPDM()->CreateDebugDocumentHelper(application, kScript);
  EXPECT_EQ(document->GetName(DOCUMENTNAMETYPE_TITLE), "Orvel");
  EXPECT_EQ(document->GetAttributes(), DEBUG_TEXT_ISREADONLY);
  {
    TDukDebugSession session(realm.Context(), application, document, "Orvel");
    session.SetBreakPoints({2});
    EXPECT_EQ(RunScript(realm.Context()), "20");
    EXPECT_EQ(session.Breaks(), 1) << "stopped once";
  }
  // Joined before the checks: the thread writes to released, a local of this test.
  resumer.join();
  EXPECT_TRUE(released);
  EXPECT_EQ(brokenAt, 2);
  application->RemoveDocument(document);
  application->DisconnectDebugger();
  debugger->ShutDown();
}

TEST(ScriptDebugTest, TheDummyDebuggerLetsEveryBreakPass) {
  GetPDM();
  auto application = GetDebugApplication();
  application->ConnectDebugger(std::make_shared<TOrvelActiveScriptingDummyDebugger>());
  TDukRealm realm;
  realm.Open();
  {
    TDukDebugSession session(realm.Context(), application, nullptr, "Orvel");
    session.SetBreakPoints({2, 3});
    EXPECT_EQ(RunScript(realm.Context()), "20");
    EXPECT_EQ(session.Breaks(), 2);
  }
  application->DisconnectDebugger();
  // Without a session nothing stops at all.
  realm.Open();
  EXPECT_EQ(RunScript(realm.Context()), "20");
}
