/*
 * Drives the script-visible shell object through late-bound calls and checks what a script would
 * observe: results, error numbers, and effects on processes, files, the environment and the
 * registry store. The fixture gives each test its own temporary folder and shell object and points
 * KW_REGISTRY_HOME into that folder. Failures arrive as COM exceptions, which ErrorNumber turns
 * into the number a script sees. Environment variables and the current directory belong to the
 * whole test process, not to the fixture. The last test works without the fixture and covers class
 * registration.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "ScriptObjectsTestSupport.h"

using namespace Orvel;
using namespace KWTest;

namespace {

// The literal exceeds the largest signed 32-bit value, so it is written unsigned and cast. The
// result is negative and still fits the int32_t that ErrorNumber returns.
constexpr HRESULT kNotFoundCode = static_cast<HRESULT>(0x80070002u);

class ScriptObjectsShellTest : public testing::Test {
protected:
  // gtest constructs the fixture's members before it calls SetUp, so Shell already exists when
  // this variable is set.
  void SetUp() override { TProcessEnvironment::Set("KW_REGISTRY_HOME", Dir / "registry"); }
  void TearDown() override { TProcessEnvironment::Unset("KW_REGISTRY_HOME"); }

  // Declared before Shell, so it is destroyed after it: the folder outlives the shell object.
  TTempFolder Dir;
  std::shared_ptr<IDispatch> Shell = Create("WScript.Shell");
};

} // namespace

TEST_F(ScriptObjectsShellTest, RunWaitsForTheExitCodeOnlyWhenAsked) {
  EXPECT_EQ(DispatchCall(*Shell, "Run", {Variant("sh -c \"exit 3\""), Variant(0), Variant(true)}).AsInteger(), 3);
  EXPECT_EQ(DispatchCall(*Shell, "Run", {Variant("sh -c \"exit 3\""), Variant(0), Variant(false)}).AsInteger(), 0);
  EXPECT_EQ(DispatchCall(*Shell, "Run", {Variant("sh -c \"exit 3\"")}).AsInteger(), 0) << "wait is off by default";
  // A program that cannot be found raises an error; it is not reported as an exit code.
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*Shell, "Run", {Variant("kw-no-such-program-here"), Variant(0), Variant(true)}); }), kNotFoundCode);
}

// The program's output belongs to the running action's log; with no action it goes nowhere, and
// never into the host's own standard output or error.
TEST_F(ScriptObjectsShellTest, RunNeverWritesIntoTheHostsOwnStreams) {
  // Text still buffered here would otherwise be flushed into the pipe after the redirect and be
  // counted as leaked.
  std::fflush(stdout);
  std::fflush(stderr);
  int host[2];
  // Both pipe ends close on exec, but dup2 clears that flag on its copies. A started program can
  // therefore reach the pipe only by inheriting descriptor 1 or 2.
  ASSERT_EQ(::pipe2(host, O_CLOEXEC), 0);
  const int saved[2] = {::dup(1), ::dup(2)};
  ::dup2(host[1], 1);
  ::dup2(host[1], 2);
  ::close(host[1]);
  // Neither -1 is an expected result, so an exception swallowed below still fails the checks at
  // the end.
  int waited = -1, started = -1;
  // Nothing may leave this block early: the real streams must be restored first, or gtest's own
  // messages would go into the pipe.
  try {
    waited = DispatchCall(*Shell, "Run", {Variant("sh -c \"echo out; echo err >&2; exit 5\""), Variant(0), Variant(true)}).AsInteger();
    started = DispatchCall(*Shell, "Run", {Variant("sh -c \"echo later\""), Variant(0), Variant(false)}).AsInteger();
  } catch (...) {
  }
  ::dup2(saved[0], 1);
  ::dup2(saved[1], 2);
  ::close(saved[0]);
  ::close(saved[1]);
  EXPECT_EQ(waited, 5);
  EXPECT_EQ(started, 0);
  // Every end but the programs' own is closed: the read ends when no program holds it.
  std::string leaked;
  char buffer[256];
  // read answers 0 only when the last write end is closed, so even late output of the program that
  // was not waited for would be collected here.
  for (ssize_t n; (n = ::read(host[0], buffer, sizeof buffer)) > 0;) leaked.append(buffer, static_cast<size_t>(n));
  ::close(host[0]);
  EXPECT_EQ(leaked, "");
}

TEST_F(ScriptObjectsShellTest, RunPassesEachArgumentIntactAndNeverThroughAShell) {
  // Split by the Windows rules: quotes group, \" is a quote; nothing a shell would read
  // (";", "$(…)", "&&") means anything.
  const std::string out = Dir / "args.txt", marker = Dir / "marker";
  // sh takes x as $0 and the rest as "$@", which printf writes one per line. Unquoted blanks still
  // split: $(touch M) arrives as "$(touch" and "M)", and && touch M as three more arguments.
  const std::string command = "sh -c \"printf '%s\\n' \\\"$@\\\" > '" + out + "'\" x \"a b\" \"c\\\"d\" \"; touch " + marker +
                              "\" $(touch " + marker + ") && touch " + marker;
  EXPECT_EQ(DispatchCall(*Shell, "Run", {Variant(command), Variant(1), Variant(true)}).AsInteger(), 0);
  EXPECT_EQ(ReadBytes(out), "a b\nc\"d\n; touch " + marker + "\n$(touch\n" + marker + ")\n&&\ntouch\n" + marker + "\n");
  // The marker would exist only if some shell had executed one of the touch texts.
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(ScriptObjectsShellTest, ExpandEnvironmentStringsLeavesUnknownNamesAsWritten) {
  TProcessEnvironment::Set("KW_SHELL_A", "alpha");
  TProcessEnvironment::Unset("KW_SHELL_NONE");
  struct TCase {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"%KW_SHELL_A%", "alpha"},
      {"x%KW_SHELL_A%y%KW_SHELL_A%", "xalphayalpha"},
      {"%KW_SHELL_NONE%", "%KW_SHELL_NONE%"},
      {"%KW_SHELL_NONE%%KW_SHELL_A%", "%KW_SHELL_NONE%alpha"},
      {"100% of %KW_SHELL_A%", "100% of alpha"},
      {"%%", "%%"},
      {"50%", "50%"},
  };
  // In "100% of %KW_SHELL_A%" the first two percent signs enclose " of ", which names no variable.
  // The second sign must still be free to open KW_SHELL_A; if both were consumed, nothing would be
  // expanded.
  for (const auto& c : cases)
    EXPECT_EQ(DispatchCall(*Shell, "ExpandEnvironmentStrings", {Variant(c.Text)}).AsString(), c.Expected) << c.Text;
}

TEST_F(ScriptObjectsShellTest, EnvironmentCollectionsReadAndWriteTheirStore) {
  auto process = Obj(DispatchGet(*Shell, "Environment", {Variant("PROCESS")}));
  DispatchPut(*process, "Item", Variant("set by script"), {Variant("KW_SHELL_B")});
  EXPECT_EQ(TProcessEnvironment::Get("KW_SHELL_B"), "set by script");
  EXPECT_EQ(DispatchCall(*Shell, "ExpandEnvironmentStrings", {Variant("%KW_SHELL_B%")}).AsString(), "set by script");
  Variant v;
  // DISPID_VALUE is the default member, which a script reaches by writing process("KW_SHELL_B")
  // without naming Item.
  ASSERT_EQ(DispatchInvoke(*process, DISPID_VALUE, DISPATCH_PROPERTYGET, {Variant("KW_SHELL_B")}, &v, nullptr), S_OK);
  EXPECT_EQ(v.AsString(), "set by script");
  EXPECT_EQ(DispatchGet(*process, "Item", {Variant("KW_SHELL_UNSET")}).AsString(), "");

  // The user's variables are kept in the registry store, not in this process.
  auto user = Obj(DispatchGet(*Shell, "Environment", {Variant("user")}));
  DispatchPut(*user, "Item", Variant("kept"), {Variant("KW_SHELL_C")});
  // A second collection, asked for in another letter case, must see the value, so it cannot live
  // only in the first object.
  EXPECT_EQ(DispatchGet(*Obj(DispatchGet(*Shell, "Environment", {Variant("USER")})), "Item", {Variant("KW_SHELL_C")}).AsString(), "kept");
  EXPECT_EQ(DispatchCall(*Shell, "RegRead", {Variant("HKCU\\Environment\\KW_SHELL_C")}).AsString(), "kept");
  EXPECT_EQ(TProcessEnvironment::Get("KW_SHELL_C"), "");
  EXPECT_EQ(ErrorNumber([&] { DispatchGet(*Shell, "Environment", {Variant("VOLATILE")}); }), 5);
}

TEST_F(ScriptObjectsShellTest, CurrentDirectoryFollowsPuts) {
  DispatchPut(*Shell, "CurrentDirectory", Variant(Dir.Path));
  // getcwd reports a path without symbolic links, so the expected path is made canonical in case
  // the temporary folder lies behind one.
  EXPECT_EQ(DispatchGet(*Shell, "CurrentDirectory").AsString(), std::filesystem::canonical(Dir.Path).string());
  char cwd[4096];
  EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), std::filesystem::canonical(Dir.Path).string());
  EXPECT_EQ(ErrorNumber([&] { DispatchPut(*Shell, "CurrentDirectory", Variant(Dir / "missing")); }), 76);
}

TEST_F(ScriptObjectsShellTest, RegistryValuesRoundTripByType) {
  DispatchCall(*Shell, "RegWrite", {Variant("HKCU\\Software\\KwTest\\Name"), Variant("value")});
  // The number is given as text and must be converted; below it reads back as an integer.
  DispatchCall(*Shell, "RegWrite", {Variant("HKEY_CURRENT_USER\\Software\\KwTest\\Count"), Variant("42"), Variant("REG_DWORD")});
  // All 32 bits of the DWORD are set, and it must read back as -1, not 4294967295.
  DispatchCall(*Shell, "RegWrite", {Variant("HKCU\\Software\\KwTest\\Big"), Variant(-1), Variant("REG_DWORD")});
  DispatchCall(*Shell, "RegWrite", {Variant("HKCU\\Software\\KwTest\\"), Variant("default")});
  // Root, key and value names are all matched without regard to case.
  const Variant name = DispatchCall(*Shell, "RegRead", {Variant("hkcu\\software\\kwtest\\NAME")});
  EXPECT_EQ(name.VarType(), varUString);
  EXPECT_EQ(name.AsString(), "value");
  const Variant count = DispatchCall(*Shell, "RegRead", {Variant("HKCU\\Software\\KwTest\\Count")});
  EXPECT_EQ(count.VarType(), varInteger);
  EXPECT_EQ(count.AsInteger(), 42);
  EXPECT_EQ(DispatchCall(*Shell, "RegRead", {Variant("HKCU\\Software\\KwTest\\Big")}).AsInteger(), -1);
  EXPECT_EQ(DispatchCall(*Shell, "RegRead", {Variant("HKCU\\Software\\KwTest\\")}).AsString(), "default") << "a trailing \\ names the key";

  DispatchCall(*Shell, "RegDelete", {Variant("HKCU\\Software\\KwTest\\Name")});
  std::string text;
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*Shell, "RegRead", {Variant("HKCU\\Software\\KwTest\\Name")}); }, &text), kNotFoundCode);
  EXPECT_EQ(text, "Unable to open registry key \"HKCU\\Software\\KwTest\\Name\" for reading.");
  EXPECT_EQ(DispatchCall(*Shell, "RegRead", {Variant("HKCU\\Software\\KwTest\\Count")}).AsInteger(), 42) << "only that value went";
  // With the trailing backslash the key itself is deleted, and Count goes with it. Deleting it a
  // second time is an error, not a silent success.
  DispatchCall(*Shell, "RegDelete", {Variant("HKCU\\Software\\KwTest\\")});
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*Shell, "RegRead", {Variant("HKCU\\Software\\KwTest\\Count")}); }), kNotFoundCode);
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*Shell, "RegDelete", {Variant("HKCU\\Software\\KwTest\\")}); }), kNotFoundCode);

  struct TCase {
    const char* What;
    std::function<void()> Call;
    int32_t Number;
  } cases[] = {
      {"an unknown root", [&] { DispatchCall(*Shell, "RegRead", {Variant("HKXX\\Software\\A")}); }, kNotFoundCode},
      {"a root alone", [&] { DispatchCall(*Shell, "RegWrite", {Variant("HKCU"), Variant("x")}); }, kNotFoundCode},
      {"an unknown value type", [&] { DispatchCall(*Shell, "RegWrite", {Variant("HKCU\\Software\\A"), Variant("x"), Variant("REG_QWORD")}); }, 5},
      {"a DWORD that is no number", [&] { DispatchCall(*Shell, "RegWrite", {Variant("HKCU\\Software\\A"), Variant("x"), Variant("REG_DWORD")}); }, 13},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorNumber(c.Call), c.Number) << c.What;
}

TEST(ScriptObjectsRegistryTest, TheThreeProgIdsAreCreatableAndNoOther) {
  RegisterScriptObjectClasses();
  RegisterScriptObjectClasses(); // once is enough; again changes nothing
  // The odd spellings show that class names are matched without regard to case.
  for (const char* progId : {"Scripting.Dictionary", "scripting.filesystemobject", "WSCRIPT.SHELL"}) {
    auto a = CreateOleObject(progId), b = CreateOleObject(progId);
    EXPECT_TRUE(a && b && a != b) << progId << ": a new object per call";
  }
  try {
    CreateOleObject("No.Such.Object");
    ADD_FAILURE() << "an unknown class was created";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), CO_E_CLASSSTRING);
  }
}
