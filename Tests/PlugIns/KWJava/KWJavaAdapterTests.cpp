// The compiler adapters: the command line each compiler gets, the argument file of a long class
// path, and the factory's lookup by compiler name.
#include "KWJavaTestSupport.h"

#include "Packages/KWJava/KWJavac.h"
#include "Packages/KWJava/KWJikesCompiler.h"
#include "Support/FakeTool.h"

using namespace KWJavaTest;

namespace {

// Checks compiler adapters in two ways: CommandLine asks an adapter for its argument text without
// starting anything, while other tests run the action against a fake javac and inspect the call it
// received. Both need a JDK that is registered first and then named by the action, because the
// JDK's compiler name selects the adapter. The remaining tests cover the factory's lookup by name
// and the switches built from the Jikes settings.
class KWJavaAdapterTest : public TJavaTest {
protected:
  std::string CommandLine(const std::string& compiler, const std::shared_ptr<TKWJavaCompilerAction>& action,
                          TStringList* fileLines = nullptr) {
    SetJDKs({NewJDK("JDK", Dir.string(), compiler)});
    action->SetJDK("JDK");
    auto adapter = std::dynamic_pointer_cast<TKWDefaultCompilerAdapter>(
        KWJavaCompilerFactory().GetCompilerAdapter(compiler, action.get()));
    EXPECT_TRUE(adapter) << compiler;
    // The expectation above doesn't end the function, so a missing adapter returns empty text
    // instead of being dereferenced.
    if (!adapter) return {};
    TStringList lines;
    std::string arguments;
    adapter->GetCommandLine(nullptr, fileLines ? *fileLines : lines, arguments);
    // The added blanks let a search for " -g " match a switch at either end of the line, and keep
    // it from matching "-g:lines".
    return " " + arguments + " ";
  }
};

TEST_F(KWJavaAdapterTest, DebugTargetAndAssertionSwitchesPerCompiler) {
  struct TCase {
    const char* Compiler;
    TJavaTarget Target;
    bool Assertions;
    TJavaDebugOptions Debug;
    std::vector<std::string> Present;
    std::vector<std::string> Absent;
  };
  // With javac, all three debug options give a bare -g, some of them give a list and none gives no
  // switch. Jikes has no list form: two of the three give nothing. Sun Javac 1.4 without
  // assertions gets -target but no -source, while Oracle Javac 1.8 gets both.
  const TCase cases[] = {
      {"Oracle Javac 1.8", jtDefault, false, {doSource, doVars}, {" -g:source,vars "}, {" -g "}},
      {"Oracle Javac 1.8", jtDefault, false, {doLines}, {" -g:lines "}, {"-g:source"}},
      {"Oracle Javac 1.8", jtDefault, false, {doSource, doLines, doVars}, {" -g  "}, {"-g:"}},
      {"Oracle Javac 1.8", jtDefault, false, {}, {}, {"-g"}},
      {"Jikes", jt14, true, {doSource, doLines}, {" -source 1.4 "}, {"-g", " -target "}},
      {"Jikes", jt14, false, {doSource, doLines, doVars}, {" -g "}, {"-g:", " -target "}},
      {"Sun Javac 1.2", jt14, true, {}, {" -source 1.4 ", " -target 1.4 "}, {}},
      {"Oracle Javac 1.8", jt14, false, {}, {" -source 1.4 ", " -target 1.4 "}, {}},
      {"Sun Javac 1.4", jt14, false, {}, {" -target 1.4 "}, {"-source"}},
      {"Sun Javac 1.5", jt18, true, {}, {" -source 1.8 ", " -target 1.8 "}, {}},
  };
  for (const auto& c : cases) {
    auto action = Make<TKWJavaCompilerAction>();
    // The target goes first because one below 1.4 clears the assertions flag, and a flag set
    // earlier could be lost.
    action->SetTarget(c.Target);
    action->SetAssertions(c.Assertions);
    action->SetDebugOptions(c.Debug);
    const std::string line = CommandLine(c.Compiler, action);
    for (const auto& text : c.Present) EXPECT_NE(line.find(text), std::string::npos) << c.Compiler << ": " << line;
    for (const auto& text : c.Absent) EXPECT_EQ(line.find(text), std::string::npos) << c.Compiler << ": " << line;
  }
}

TEST_F(KWJavaAdapterTest, OptionsAppearInTheirOrderWithSourceFilesLastAndEncodingUnexpanded) {
  DefineVariable("ENC", "UTF-8");
  DefineVariable("OUT", (Dir / "out dir").string());
  auto action = Make<TKWJavaCompilerAction>();
  // The default target and an empty debug set keep -source, -target and -g out of the expected
  // line.
  action->SetTarget(jtDefault);
  action->SetDebugOptions({});
  action->SetEncoding(" %ENC% ");
  // The empty entry between the two semicolons is dropped, and the separators become colons.
  action->SetClassPath("/lib/a.jar;;/lib/b.jar");
  action->SetDestDirectory("%OUT%");
  action->SetDeprecation(true);
  action->SetVerbose(true);
  action->SetJVMOptions(" -Xmx64m ");
  action->SetAdditionalArgs(" -Xlint ");
  action->SetSourceFiles("A.java B.java");
  const std::string out = (Dir / "out dir").string();
  // The class path begins with the current folder and ends with the destination. %OUT% is
  // expanded, but %ENC% stays as typed although the variable is defined. The -nowarn comes from a
  // default, and the JVM option gets the -J prefix after its blanks are trimmed.
  EXPECT_EQ(CommandLine("Oracle Javac 1.8", action),
            " -classpath \".:/lib/a.jar:/lib/b.jar:" + out + "\" -d \"" + out +
                "\" -deprecation -encoding %ENC% -nowarn -verbose -J-Xmx64m -Xlint  A.java B.java ");
}

TEST_F(KWJavaAdapterTest, ClassPathOf255CharactersStaysOnTheLineAndLongerGoesToAnArgumentFile) {
  Orvel::Testing::TFakeTool javac(Dir / "bin", "javac");
  // The argument file is deleted by the end of the run, so the fake tool has to copy it while it
  // is being called.
  javac.CopyArgumentFiles("@");
  SetJDKs({NewJDK("JDK", Dir.string(), "Oracle Javac 1.8")});
  auto action = Make<TKWJavaCompilerAction>();
  action->SetJDK("JDK");
  action->SetSourceFiles("A.java");
  // ".;" + the JDK's (empty) class path + ";" + the action's.
  const std::string entry = "/" + std::string(251, 'a');
  // The entry is 1 + 251 = 252 characters, and the three in front make 255, the longest that stays
  // on the line. The JDK's empty part is then dropped, so the argument itself starts with ".:"
  // only.
  action->SetClassPath(entry);
  ASSERT_TRUE(Run(action)) << Dump();
  auto args = javac.Calls().back().Args;
  EXPECT_EQ(args, (std::vector<std::string>{"-classpath", ".:" + entry, "-g:source,lines", "-nowarn", "-source", "1.4",
                                            "-target", "1.4", "A.java"}));

  // 256 characters, one entry with a backslash to double and one that already has a doubled one.
  const std::string longer = "/" + std::string(244, 'b') + "\\c;/x\\\\y";
  // Here 1 + 244 + 8 = 253 characters plus the same three make 256, one more than fits.
  action->SetClassPath(longer);
  ASSERT_TRUE(Run(action)) << Dump();
  args = javac.Calls().back().Args;
  ASSERT_FALSE(args.empty());
  const std::string fileArg = args.back();
  ASSERT_EQ(fileArg.rfind("@", 0), 0u) << fileArg;
  // The class path moves to the file as a whole, switch included, so nothing of it may remain
  // among the direct arguments.
  EXPECT_EQ(std::find(args.begin(), args.end(), "-classpath"), args.end());
  // The argument's position counts from one, so the number of arguments names the last one. In the
  // file the single backslash is doubled and the pair is left as it was.
  EXPECT_EQ(javac.ArgumentFile(static_cast<int>(args.size())),
            " -classpath \".:/" + std::string(244, 'b') + "\\\\c:/x\\\\y\"\n");
  EXPECT_EQ(fs::path(fileArg.substr(1)).filename().string().rfind("kwt", 0), 0u);
  EXPECT_FALSE(fs::exists(fileArg.substr(1)));
  EXPECT_TRUE(LoggedContaining("  with command line  : ")) << Dump();
}

TEST_F(KWJavaAdapterTest, CompilerOutputAndExitCodeDecideTheResult) {
  Orvel::Testing::TFakeTool javac(Dir / "bin", "javac");
  javac.SetOutput("A.java:1: error: ';' expected\n");
  javac.SetExitCode(1);
  SetJDKs({NewJDK("JDK", Dir.string(), "Sun Javac 1.6")});
  auto action = Make<TKWJavaCompilerAction>();
  action->SetJDK("JDK");
  action->SetBaseDirectory(Dir.string());
  EXPECT_FALSE(Run(action));
  EXPECT_EQ(javac.Calls().back().Cwd, Dir.string());
  EXPECT_TRUE(Logged("Using Compiler : Sun Javac 1.6", TStatusTag::Information)) << Dump();
  const std::string exe = (Dir / "bin" / "javac").string();
  bool found = false;
  // Command line and compiler output must share one entry, which is why the lines are searched by
  // how they begin and what they contain. The entry is tagged as information even though the run
  // failed.
  for (const auto& l : Context->Lines())
    if (l.Text.rfind("Using compiler : " + exe + "\r\n  with command line  : ", 0) == 0 &&
        l.Text.find("\r\nA.java:1: error: ';' expected") != std::string::npos && l.Tag == TStatusTag::Information)
      found = true;
  EXPECT_TRUE(found) << Dump();
}

TEST_F(KWJavaAdapterTest, FactoryFindsExactNamesIgnoringCaseAndRegisteredPrefixesCaseSensitively) {
  auto action = Make<TKWJavaCompilerAction>();
  auto name = [&](const std::string& type) -> std::string {
    auto adapter = std::dynamic_pointer_cast<TKWDefaultCompilerAdapter>(
        KWJavaCompilerFactory().GetCompilerAdapter(type, action.get()));
    return adapter ? adapter->CompilerName() : "<none>";
  };
  EXPECT_EQ(name("sun javac 1.5"), "Sun Javac 1.5");
  EXPECT_EQ(name("Sun Javac 1.5.0"), "Sun Javac 1.5");
  // This name fails both ways: the suffix rules out an exact match, and the lower case rules out
  // the prefix "Sun Javac 1.5" that the name before it matched.
  EXPECT_EQ(name("sun javac 1.5.0"), "<none>");
  EXPECT_EQ(name("GCJ"), "<none>");
  TStringList list;
  KWJavaCompilerFactory().GetCompilerList(list);
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list[0], "Borland Java Compiler");
  EXPECT_EQ(list[9], "Jikes");
  EXPECT_TRUE(std::dynamic_pointer_cast<TKWJikesCompilerSettings>(KWJavaCompilerFactory().CreateSettings("jikes")));
  // Compilers without settings of their own give null, so a caller has to be ready for it.
  EXPECT_EQ(KWJavaCompilerFactory().CreateSettings("Oracle Javac 1.8"), nullptr);
}

TEST_F(KWJavaAdapterTest, JikesSettingsAddTheirSwitchesInTableOrder) {
  auto settings = MakeObject<TKWJikesCompilerSettings>();
  settings->Pedantic = true;
  settings->IncrementalMode = true;
  settings->DependancyReportFile = "  deps.txt ";
  settings->KeyWordMap = " ";
  settings->DoNotDiscardComments = true;
  // The order comes from the table, not from the assignments: Pedantic was set first but follows
  // ++ and +DR. The report file name is trimmed, and a key word map of blanks adds no switch.
  EXPECT_EQ(settings->GetCommandLine(), " ++ +DR=deps.txt +P +c");
}

} // namespace
