#include <gtest/gtest.h>

#include <csignal>
#include <mutex>
#include <thread>

#include "Core/Scripting/Python/Orvel.Core.Scripting.Python.Runtime.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "PythonTestSupport.h"

using namespace Orvel;
using namespace KWPythonTest;

namespace {

// What one run wrote, by stream.
struct TCapture {
  std::vector<std::string> Out, Err, Warnings;
  TPythonOutput Output() {
    return {[this](const std::string& s) { Out.push_back(s); }, [this](const std::string& s) { Err.push_back(s); },
            [this](const std::string& s) { Warnings.push_back(s); }, nullptr};
  }
};

bool RunScript(const std::string& script, TCapture& capture, std::string& error,
               const std::vector<std::pair<std::string, Variant>>& globals = {}) {
  TPythonRun run(capture.Output());
  for (const auto& [name, value] : globals) run.SetGlobal(name, value);
  return run.Execute(script, "Test", error);
}

} // namespace

TEST(PythonRuntimeTest, StreamsBecomeLinesOfTheirKind) {
  struct TCase {
    const char* Script;
    std::vector<std::string> Out, Err, Warnings;
  };
  const TCase cases[] = {
      {"print('x')", {"x"}, {}, {}},
      {"print('a\\nb', end='')", {"a", "b"}, {}, {}},
      {"import sys\nsys.stdout.write('par'); sys.stdout.write('tial\\r\\n')", {"partial"}, {}, {}},
      {"import sys\nsys.stderr.write('boom\\n')", {}, {"boom"}, {}},
      {"print('to err', file=__import__('sys').stderr)", {}, {"to err"}, {}},
      {"import warnings\nwarnings.warn('old')", {}, {}, {"UserWarning: old"}},
      {"import warnings\nwarnings.warn('gone', DeprecationWarning)", {}, {}, {"DeprecationWarning: gone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    TCapture capture;
    std::string error;
    EXPECT_TRUE(RunScript(c.Script, capture, error)) << error;
    EXPECT_EQ(capture.Out, c.Out);
    EXPECT_EQ(capture.Err, c.Err);
    EXPECT_EQ(capture.Warnings, c.Warnings);
  }
}

// Whatever way a script starts a program, what the program would have written to the host's
// streams goes into the run (its stdout in order with the script's own lines), exit codes are as
// Python gives them, and streams the script captures or merges itself stay as it set them.
TEST(PythonRuntimeTest, ProgramsTheScriptStartsWriteIntoTheRun) {
  struct TCase {
    const char* Script;
    std::vector<std::string> Out; // "script: " and "program: " lines as they came
    std::vector<std::string> ProgramErr;
  };
  const TCase cases[] = {
      {"import os\nprint(os.system('echo hi; echo oops >&2; exit 3'))", {"program: hi", "script: 768"}, {"oops"}},
      {"import subprocess\nprint(subprocess.run('echo ran; exit 4', shell=True).returncode)", {"program: ran", "script: 4"}, {}},
      {"import subprocess\nr = subprocess.run(['sh', '-c', 'echo cap; echo e >&2'], capture_output=True, text=True)\n"
       "print(r.returncode, r.stdout.strip(), r.stderr.strip())",
       {"script: 0 cap e"}, {}},
      {"import subprocess\nprint(subprocess.check_output(['sh', '-c', 'echo kept; echo shown >&2'], text=True).strip())",
       {"script: kept"}, {"shown"}},
      {"import subprocess\nsubprocess.run(['sh', '-c', 'echo merged >&2'], stderr=subprocess.STDOUT)", {"program: merged"}, {}},
      {"import subprocess, sys\nsubprocess.run(['sh', '-c', 'echo given; echo also >&2'], stdout=sys.stdout, stderr=sys.stderr)",
       {"program: given"}, {"also"}},
      {"import os\nprint(os.popen('echo read; echo shown >&2').read().strip())", {"script: read"}, {"shown"}},
      {"import importlib, subprocess\nimportlib.reload(subprocess)\nsubprocess.run('echo reloaded', shell=True)",
       {"program: reloaded"}, {}},
      {"import os\nprint(os.spawnlp(os.P_WAIT, 'sh', 'sh', '-c', 'echo spawned; exit 2'))", {"program: spawned", "script: 2"}, {}},
      {"import os\npid = os.posix_spawnp('sh', ['sh', '-c', 'echo posix'], os.environ)\n"
       "print(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))",
       {"program: posix", "script: 0"}, {}},
      {"import os\npid = os.fork()\nif pid == 0:\n    os.execvp('sh', ['sh', '-c', 'echo forked'])\n"
       "print(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))",
       {"program: forked", "script: 0"}, {}},
      // A forked child writes as a program does, whether it ends with os._exit or comes back out of
      // the script (without running the rest of it).
      {"import os, sys\npid = os.fork()\nif pid == 0:\n    print('child out')\n    sys.stderr.write('child err')\n"
       "    os._exit(0)\nprint(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))",
       {"program: child out", "script: 0"}, {"child err"}},
      {"import os, sys, warnings\npid = os.fork()\nif pid == 0:\n    warnings.warn('child warns')\n    sys.exit(3)\n"
       "print(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))",
       {"script: 3"}, {"UserWarning: child warns"}},
      {"import os\npid = os.fork()\nif pid == 0:\n    raise ValueError('child fails')\n"
       "print(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))",
       {"script: 1"}, {"Traceback (most recent call last):", "  File \"<Test>\", line 4, in <module>", "ValueError: child fails"}},
      {"import multiprocessing\nwith multiprocessing.get_context('fork').Pool(1) as pool:\n"
       "    pool.map(print, ['pool one', 'pool two'])",
       {"program: pool one", "program: pool two"}, {}},
      // A thread the script starts starts its programs into the same pipes.
      {"import os, threading\nt = threading.Thread(target=os.system, args=('echo threaded; echo also >&2',))\n"
       "t.start()\nt.join()",
       {"program: threaded"}, {"also"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    std::mutex lock;
    std::vector<std::string> out, programErr, err;
    TPythonRun run(TPythonOutput{[&](const std::string& s) { std::lock_guard g(lock); out.push_back("script: " + s); },
                                 [&](const std::string& s) { std::lock_guard g(lock); err.push_back(s); }, nullptr,
                                 [&](const std::string& s, bool stdErr) {
                                   std::lock_guard g(lock);
                                   if (stdErr) programErr.push_back(s);
                                   else out.push_back("program: " + s);
                                 }});
    std::string error;
    EXPECT_TRUE(run.Execute(c.Script, "Test", error)) << error;
    std::lock_guard g(lock);
    EXPECT_EQ(out, c.Out);
    EXPECT_EQ(programErr, c.ProgramErr);
    EXPECT_EQ(err, std::vector<std::string>{});
  }
}

TEST(PythonRuntimeTest, HowAScriptEndsDecidesTheRun) {
  struct TCase {
    const char* Script;
    bool Ok;
    std::vector<std::string> ErrorParts;
  };
  const TCase cases[] = {
      {"x = 1", true, {}},
      {"raise ValueError('bad')", false, {"Traceback (most recent call last):", "File \"<Test>\", line 1", "ValueError: bad"}},
      {"def f():\n  raise KeyError('k')\nf()", false, {"line 3", "line 2, in f", "KeyError: 'k'"}},
      {"import sys\nsys.exit(3)", false, {"SystemExit: 3"}},
      {"import sys\nsys.exit('stopped here')", false, {"stopped here"}},
      {"import sys\nsys.exit(0)", true, {}},
      {"import sys\nsys.exit()", true, {}},
      {"raise SystemExit", true, {}},
      // It would end the host: the script fails, however it catches errors.
      {"import os\ntry:\n    os._exit(0)\nexcept Exception:\n    pass", false,
       {"os._exit is not allowed in a build script; use sys.exit"}},
      // Standard input is at its end: no script waits for it.
      {"input()", false, {"EOFError"}},
      {"import sys\nassert sys.stdin.read() == ''", true, {}},
      {"x = (", false, {"SyntaxError"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    TCapture capture;
    std::string error;
    EXPECT_EQ(RunScript(c.Script, capture, error), c.Ok) << error;
    for (const auto& part : c.ErrorParts) EXPECT_NE(error.find(part), std::string::npos) << error;
    if (c.Ok) {
      EXPECT_EQ(error, "");
    }
    // An error is the run's answer, not output.
    EXPECT_TRUE(capture.Err.empty());
  }
}

TEST(PythonRuntimeTest, ValuesCrossBothWays) {
  struct TCase {
    const char* Name;
    Variant In;
    const char* PythonType;
    TVarType BackType;
  };
  const TDateTime when = EncodeDateTime(2024, 2, 29, 13, 45, 30, 250);
  const TCase cases[] = {
      {"empty", Variant(), "NoneType", varEmpty},
      {"null", Variant::Null(), "NoneType", varEmpty},
      {"flag", Variant(true), "bool", varBoolean},
      {"small", Variant(static_cast<short>(7)), "int", varInteger},
      {"int32", Variant(-2147483647 - 1), "int", varInteger},
      {"int64", Variant(5000000000LL), "int", varInt64},
      {"real", Variant(2.5), "float", varDouble},
      {"text", Variant("grüße"), "str", varUString},
      {"when", Variant::FromDate(when), "datetime", varDate},
  };
  TCapture capture;
  TPythonRun run(capture.Output());
  std::string script;
  for (const auto& c : cases) {
    run.SetGlobal(c.Name, c.In);
    script += std::string("print(type(") + c.Name + ").__name__)\n";
  }
  std::string error;
  ASSERT_TRUE(run.Execute(script, "Values", error)) << error;
  ASSERT_EQ(capture.Out.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_EQ(capture.Out[i], cases[i].PythonType);
    Variant back = run.GetGlobal(cases[i].Name);
    EXPECT_EQ(back.VarType(), cases[i].BackType);
    if (!cases[i].In.IsEmptyOrNull()) {
      EXPECT_TRUE(back.Equals(cases[i].In)) << VarToStr(back);
    }
  }
}

TEST(PythonRuntimeTest, ValuesMadeByTheScriptTakeTheirAutomationType) {
  TCapture capture;
  TPythonRun run(capture.Output());
  std::string error;
  ASSERT_TRUE(run.Execute("import datetime\n"
                          "i32 = 2**31 - 1\nneg = -2**31\ni64 = 2**31\nu64 = 2**64 - 1\n"
                          "d = datetime.date(2020, 1, 2)\nt = datetime.datetime(2020, 1, 2, 3, 4, 5)\n"
                          "lst = [1]\nhuge = 2**70",
                          "Made", error))
      << error;
  EXPECT_EQ(run.GetGlobal("i32").VarType(), varInteger);
  EXPECT_EQ(run.GetGlobal("neg").VarType(), varInteger);
  EXPECT_EQ(run.GetGlobal("i64").VarType(), varInt64);
  EXPECT_EQ(run.GetGlobal("u64").VarType(), varUInt64);
  EXPECT_DOUBLE_EQ(run.GetGlobal("d").AsDateTime(), EncodeDate(2020, 1, 2));
  EXPECT_DOUBLE_EQ(run.GetGlobal("t").AsDateTime(), EncodeDateTime(2020, 1, 2, 3, 4, 5, 0));
  EXPECT_TRUE(run.GetGlobal("missing").IsEmpty());
  EXPECT_THROW(run.GetGlobal("lst"), EVariantError);
  EXPECT_THROW(run.GetGlobal("huge"), EVariantError);
}

TEST(PythonRuntimeTest, AutomationObjectMembersFollowTheirKind) {
  auto sample = std::make_shared<TSample>();
  TCapture capture;
  std::string error;
  const char* script = R"PY(
print(obj.Add(2, 3))
print(obj.name)
obj.Name = "second"
print(obj.Item(1), obj.Item[2], obj(0), obj[1])
obj[0] = "ZERO"
obj.Item[2] = 22
print(hasattr(obj, "Nope"), callable(obj.Add), obj == obj)
try:
    obj.Fail()
except _kilnworth.AutomationError as e:
    print("caught", e)
try:
    obj.Add(1)
except Exception as e:
    print(type(e).__name__, e)
try:
    obj.Add([1], 2)
except TypeError as e:
    print("TypeError")
)PY";
  ASSERT_TRUE(RunScript(std::string("import _kilnworth\n") + script, capture, error,
                  {{"obj", AsValue(sample)}}))
      << error;
  EXPECT_EQ(capture.Out, (std::vector<std::string>{"5", "first", "one two zero one", "False True True", "caught native failure",
                                                   "AutomationError Add takes two arguments", "TypeError"}));
  EXPECT_EQ(sample->Name, "second");
  EXPECT_EQ(sample->Items[0].AsString(), "ZERO");
  EXPECT_EQ(sample->Items[2].AsInteger(), 22);
}

TEST(PythonRuntimeTest, AnAutomationObjectGoesBackAsItself) {
  auto sample = std::make_shared<TSample>();
  Variant value = AsValue(sample);
  TCapture capture;
  TPythonRun run(capture.Output());
  run.SetGlobal("obj", value);
  std::string error;
  ASSERT_TRUE(run.Execute("same = obj", "Back", error)) << error;
  Variant back = run.GetGlobal("same");
  ASSERT_EQ(back.VarType(), varDispatch);
  EXPECT_EQ(std::dynamic_pointer_cast<IDispatch>(back.AsInterface()), std::static_pointer_cast<IDispatch>(sample));
  // Finish drops what the script held, cycles included.
  run.Execute("def keep(): return obj\nheld = obj", "Hold", error);
  const long before = sample.use_count();
  run.Finish();
  EXPECT_LT(sample.use_count(), before);
}

TEST(PythonRuntimeTest, ConstantsAreNamesOfLastResort) {
  TCapture capture;
  TPythonRun run(capture.Output());
  run.SetConstantLookup([](const std::string& name, Variant& value) {
    if (!SameText(name, "stWarning")) return false;
    value = Variant(2);
    return true;
  });
  run.SetGlobal("shadow", Variant(1));
  std::string error;
  ASSERT_TRUE(run.Execute("def f():\n  return stWarning\nv = f() + stWarning\nlen_ok = len('ab')", "Constants", error)) << error;
  EXPECT_EQ(run.GetGlobal("v").AsInteger(), 4);
  EXPECT_EQ(run.GetGlobal("len_ok").AsInteger(), 2);
  EXPECT_FALSE(run.Execute("v = stUnknown", "Constants", error));
  EXPECT_NE(error.find("NameError"), std::string::npos) << error;
}

TEST(PythonRuntimeTest, CallsIntoObjectsLetOtherRunsGoOn) {
  // Two runs meet inside one native call: each would wait for ever if a call kept the lock.
  auto sample = std::make_shared<TSample>();
  Variant obj = AsValue(sample);
  bool met[2] = {false, false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      TCapture capture;
      TPythonRun run(capture.Output());
      run.SetGlobal("obj", obj);
      std::string error;
      met[i] = run.Execute("met = obj.Meet()", "Meet", error) && run.GetGlobal("met").AsBoolean();
    });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(met[0]);
  EXPECT_TRUE(met[1]);
}

TEST(PythonRuntimeTest, ParallelRunsKeepTheirOwnOutput) {
  constexpr int kRuns = 4;
  TCapture captures[kRuns];
  bool ok[kRuns] = {};
  std::string errors[kRuns];
  std::vector<std::thread> threads;
  for (int i = 0; i < kRuns; ++i)
    threads.emplace_back([&, i] {
      TPythonRun run(captures[i].Output());
      run.SetGlobal("me", Variant(i));
      ok[i] = run.Execute("total = 0\nfor n in range(300):\n  total += n * (me + 1)\n  print(me, n)\nprint('total', total)",
                          "Branch", errors[i]) &&
              run.GetGlobal("total").AsInteger() == 44850 * (i + 1);
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(ok[i]) << errors[i];
    ASSERT_EQ(captures[i].Out.size(), 301u);
    for (int n = 0; n < 300; ++n) EXPECT_EQ(captures[i].Out[n], std::to_string(i) + " " + std::to_string(n));
  }
}

TEST(PythonRuntimeTest, AnInterruptEndsABusyScript) {
  // The loops never give the lock up by themselves; the second catches every Exception.
  const char* scripts[] = {"obj.Started()\nwhile True:\n  pass",
                           "obj.Started()\nwhile True:\n  try:\n    x = sum(range(1000))\n  except Exception:\n    pass"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    auto sample = std::make_shared<TSample>();
    TCapture capture;
    TPythonRun run(capture.Output());
    run.SetGlobal("obj", AsValue(sample));
    bool woken = false;
    run.SetOnInterrupt([&] { woken = true; });
    bool ok = true;
    std::string error;
    std::thread runner([&] { ok = run.Execute(script, "Loop", error); });
    ASSERT_TRUE(sample->Gate.WaitFor(1));
    run.Interrupt();
    runner.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "Script execution interrupted.");
    EXPECT_TRUE(woken);
    EXPECT_FALSE(run.IsRunning());
  }
}

TEST(PythonRuntimeTest, AnInterruptBeforeTheRunStopsItAtOnceAndNotTheNext) {
  TCapture capture;
  std::string error;
  {
    TPythonRun run(capture.Output());
    run.Interrupt();
    EXPECT_FALSE(run.Execute("print('never')", "Early", error));
    EXPECT_EQ(error, "Script execution interrupted.");
  }
  EXPECT_TRUE(capture.Out.empty());
  // The thread's next run is not hit by anything left over.
  EXPECT_TRUE(RunScript("total = sum(range(100000))", capture, error)) << error;
}

// Code is compiled once for a name and a text: another text, or the same text under another
// name, compiles anew, and a text whose compiling warns warns at every run.
TEST(PythonRuntimeTest, CompiledCodeIsTakenAgainOnlyForTheSameNameAndText) {
  for (const char* text : {"x = 1", "x = 2", "x = 1"}) {
    TCapture capture;
    TPythonRun run(capture.Output());
    std::string error;
    ASSERT_TRUE(run.Execute(text, "Event", error)) << error;
    EXPECT_EQ(run.GetGlobal("x").AsInteger(), text[4] - '0') << text;
  }
  for (const char* name : {"First", "Second"}) {
    TCapture capture;
    std::string error;
    TPythonRun run(capture.Output());
    EXPECT_FALSE(run.Execute("raise ValueError('v')", name, error));
    EXPECT_NE(error.find(std::string("File \"<") + name + ">\", line 1"), std::string::npos) << error;
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TCapture capture;
    std::string error;
    EXPECT_TRUE(RunScript("same = 1 is 1", capture, error)) << error;
    ASSERT_EQ(capture.Warnings.size(), 1u);
    EXPECT_EQ(capture.Warnings[0].rfind("SyntaxWarning: ", 0), 0u) << capture.Warnings[0];
  }
}

// A thread keeps its interpreter state from run to run; what a run leaves in it is gone for the
// next run on that thread, as it would be with a state of its own.
TEST(PythonRuntimeTest, ARunFindsNothingThatAnEarlierRunOnItsThreadLeftInTheThreadState) {
  struct TCase {
    const char* Leave;
    const char* Check;
  };
  const TCase cases[] = {
      {"import sys\nsys.settrace(lambda *a: None)", "import sys\nassert sys.gettrace() is None"},
      {"import sys\nsys.setprofile(lambda *a: None)", "import sys\nassert sys.getprofile() is None"},
      {"import contextvars, sys\nsys.kw_var = contextvars.ContextVar('kw_var', default=0)\nsys.kw_var.set(5)",
       "import sys\nassert sys.kw_var.get() == 0\ndel sys.kw_var"},
      {"import decimal\ndecimal.getcontext().prec = 3", "import decimal\nassert decimal.getcontext().prec == 28"},
      {"import sys, threading\nsys.kw_local = threading.local()\nsys.kw_local.x = 1",
       "import sys\nassert not hasattr(sys.kw_local, 'x')\ndel sys.kw_local"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Leave);
    bool left = false, clean = false;
    std::string errors[2];
    std::thread thread([&] {
      TCapture capture;
      left = RunScript(c.Leave, capture, errors[0]);
      clean = RunScript(c.Check, capture, errors[1]);
    });
    thread.join();
    EXPECT_TRUE(left) << errors[0];
    EXPECT_TRUE(clean) << errors[1];
  }
}

TEST(PythonRuntimeTest, SyntaxIsCheckedWithoutRunning) {
  struct TCase {
    const char* Script;
    bool Ok;
    int Line;
  };
  const TCase cases[] = {
      {"if x\n  pass", false, 1},
      {"x = 1\ny = 2\ndef f(:\n  pass", false, 3},
      {"print('not run')\nimport sys\nsys.exit(5)", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    int line = -1, column = -1;
    std::string message;
    EXPECT_EQ(CheckPythonSyntax(c.Script, line, column, message), c.Ok);
    if (!c.Ok) {
      EXPECT_EQ(line, c.Line);
      EXPECT_GT(column, 0);
      EXPECT_FALSE(message.empty());
    }
  }
}

TEST(PythonRuntimeTest, TheInterpreterLeavesTheProcessAlone) {
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  TCapture capture;
  std::string error;
  EXPECT_TRUE(RunScript("import signal, sys, site\n"
                  "assert sys.flags.isolated and sys.flags.ignore_environment and sys.flags.no_user_site\n"
                  "assert not site.ENABLE_USER_SITE\n"
                  "assert signal.getsignal(signal.SIGINT) in (signal.SIG_DFL, signal.SIG_IGN, None)\n",
                  capture, error))
      << error;
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(before.sa_handler, after.sa_handler);
}

TEST(PythonRuntimeTest, LibraryFoldersAreImportable) {
  const std::string folder = std::string(KW_TEST_FIXTURES_DIR) + "/Python/lib";
  TPythonRuntime::AddLibraryPath(folder);
  TPythonRuntime::AddLibraryPath(folder);
  TCapture capture;
  std::string error;
  EXPECT_TRUE(RunScript("import kwhelper, sys\nprint(kwhelper.greet('py'))\nprint(sys.path.count(" + std::string("'") + folder + "'))",
                  capture, error))
      << error;
  EXPECT_EQ(capture.Out, (std::vector<std::string>{"hello py", "1"}));
}

TEST(PythonRuntimeTest, TheInterpreterStartsAgainAfterShutdown) {
  TCapture capture;
  std::string error;
  ASSERT_TRUE(RunScript("import datetime\nx = 1", capture, error)) << error;
  TPythonRuntime::Shutdown();
  EXPECT_FALSE(TPythonRuntime::IsStarted());
  TPythonRun run(capture.Output());
  run.SetGlobal("when", Variant::FromDate(EncodeDate(2001, 2, 3)));
  EXPECT_TRUE(run.Execute("print(when.year)", "Again", error)) << error;
  EXPECT_EQ(capture.Out.back(), "2001");
}
