// The Sandcastle actions and options: command lines through the fake program standing in for
// the three production tools, where empty options find the tools, and the reflection reader
// waiting for a file set that another branch of a parallel group holds.
#include "DotNetTestSupport.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDefineAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.GroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"
#include "Core/Actions/Orvel.Core.Actions.FileSetBaseAction.h"
#include "Core/Actions/FileSetTestSupport.h"
#include "Core/Utils/TempFolder.h"
#include "Packages/KWDotNetFrameWork/KWSandCastleActions.h"
#include "Packages/KWDotNetFrameWork/KWSandCastleOptions.h"
#include "Support/FakeTool.h"
#include "Support/ProjectBuild.h"

using Orvel::Testing::TFakeTool;

namespace {

// Runs the Sandcastle actions with one fake program in place of all three tools and checks their
// arguments, working folders, options and validation. The last test is about locking between
// threads. It writes a project file whose parallel group has two branches, runs it, and uses the
// shared state in THandOver to make one branch hold a file set while a reader in the other tries
// to use it. The reader's tool must not start until the holder has finished.
class SandCastleTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Tool = std::make_unique<TFakeTool>(Folder("sc"), "tool.exe");
    // The three setters have the same signature, so member pointers let one loop give every option
    // the same fake.
    for (auto set : {&IKWSandCastleOptions::SetMRefBuilderPath, &IKWSandCastleOptions::SetBuildAssemblerPath,
                     &IKWSandCastleOptions::SetXslTransformPath})
      ((*SandCastleOptions()).*set)(Tool->Path());
  }
  // The options object outlives the test, so the paths to this test's fake are cleared before the
  // base class tears down.
  void TearDown() override {
    for (auto set : {&IKWSandCastleOptions::SetMRefBuilderPath, &IKWSandCastleOptions::SetBuildAssemblerPath,
                     &IKWSandCastleOptions::SetXslTransformPath})
      ((*SandCastleOptions()).*set)("");
    DotNetTest::TearDown();
  }
  std::unique_ptr<TFakeTool> Tool;
};

TEST_F(SandCastleTest, CommandLines) {
  // The value behind %V%: in an assembly list "%V%.dll" becomes "expanded.dll", while the
  // arguments of the transform keep %V% as typed.
  NS->AddVariable("V", "", btString, "", "expanded", false, false, false, "", "");
  const std::string out = Folder("o") + "refl.xml", input = Folder("i") + "in.xml";
  const struct {
    const char* Name;
    // A maker and not an action, so each action is made only when its case runs.
    std::function<std::shared_ptr<TKWAction>()> Action;
    std::vector<std::string> Args;
    // The folder the tool must start in: that of the output file for the reflection, of the
    // configuration file for the assembler and of the input file for the transform, even though
    // its output goes to /t.
    std::string Cwd;
  } cases[] = {
      {"reflection of two assemblies with a dependency",
       [&] { return Made<TKWSandCastleMRefBuilderAction>({{"Assemblies", "a.dll\n%V%.dll\n"}, {"DependencyAssemblies", "d e.dll\n"},
                                                          {"OutputFile", out}}); },
       {"a.dll", "expanded.dll", "/dep:d e.dll", "/out:" + out, "/internal-"}, Folder("o")},
      {"internal members, a file set nobody defined gives no inputs",
       [&] { return Made<TKWSandCastleMRefBuilderAction>({{"UseInputFileSet", "True"}, {"InputFileSetName", "NoSuchSet"},
                                                          {"OutputFile", out}, {"IncludeInternal", "True"}}); },
       {"/out:" + out, "/internal+"}, Folder("o")},
      {"assembler", [&] { return Made<TKWSandCastleBuildAssemblerAction>({{"ManifestFile", "m.xml"}, {"ConfigFile", input}}); },
       {"m.xml", "/config:" + input}, Folder("i")},
      {"transform: two stylesheets in order, arguments as typed",
       [&] { return Made<TKWSandCastleXslTransformAction>({{"TransformFiles", "a.xsl\n\nb c.xsl\n"}, {"InputFile", input},
                                                           {"Arguments", "title=%V%\nwith=a blank\n"}, {"OutputFile", "/t/out.xml"}}); },
       {"/xsl:a.xsl", "/xsl:b c.xsl", input, "/arg:title=%V%", "/arg:with=a", "blank", "/out:/t/out.xml"}, Folder("i")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Tool->Reset();
    ASSERT_TRUE(Run(c.Action())) << Dump();
    ASSERT_EQ(Tool->Calls().size(), 1u);
    EXPECT_EQ(Tool->Calls()[0].Args, c.Args);
    EXPECT_EQ(Tool->Calls()[0].Cwd + "/", c.Cwd);
  }
  // The transform ran last, so its line is still in the log. There only the argument with a blank
  // is quoted, whereas the tool received it without quotes.
  EXPECT_TRUE(LoggedStart("Calling XslTransform with parameteres: /xsl:a.xsl /xsl:\"b c.xsl\" ")) << Dump();
}

TEST_F(SandCastleTest, AnEmptyConfigurationStopsTheAssembler) {
  EXPECT_FALSE(Run(Made<TKWSandCastleBuildAssemblerAction>({{"ManifestFile", "m.xml"}})));
  EXPECT_TRUE(Logged("Configuration is empty", TStatusTag::Error)) << Dump();
  // The missing value has to be noticed before the tool is started.
  EXPECT_TRUE(Tool->Calls().empty());
}

TEST_F(SandCastleTest, EmptyOptionsFindTheToolsUnderTheProgramFilesFolder) {
  const std::string root = Folder("pf");
  // An empty file will do, because the default depends only on the file being there. No file is
  // made for XslTransform, so that option must come out empty.
  WriteFile(root + "Sandcastle/ProductionTools/MRefBuilder.exe", "");
  // Cuts off the slash that Folder() puts at the end, so the variable has the usual form of a
  // folder path.
  KWTest::TScopedEnv programFiles("PROGRAMFILES", root.substr(0, root.size() - 1).c_str());
  auto reader = NewOptionsReader(ktMachine);
  reader->SetKey("SandCastle-none", false);
  // Loading replaces the fake's path that SetUp stored in each option; without it the getters
  // below would still return that path.
  std::dynamic_pointer_cast<IKWOptionsObject>(SandCastleOptions())->LoadOptions(reader);
  EXPECT_EQ(SandCastleOptions()->GetMRefBuilderPath(), root + "Sandcastle/ProductionTools/MRefBuilder.exe");
  EXPECT_EQ(SandCastleOptions()->GetXslTransformPath(), "") << "no file, no default";
}

TEST_F(SandCastleTest, ValidationNamesWhatIsMissing) {
  // With UseInputFileSet on, the action asks for the name of the set and not for a list of
  // assemblies.
  EXPECT_EQ(ValidationErrors(Made<TKWSandCastleMRefBuilderAction>({{"UseInputFileSet", "True"}})),
            (std::vector<std::string>{"Input File Set=The file set to retrieve the input assemblies from must be specified",
                                      "Output File=An output file must be specified"}));
  EXPECT_EQ(ValidationErrors(Made<TKWSandCastleXslTransformAction>({})),
            (std::vector<std::string>{"Output File=An output file must be specified", "Input File=An input file must be specified",
                                      "Transform Files=One or more transform files need to be specified"}));
}

// The two branches of the parallel test below: one takes the file set, the other starts its
// reader only then, and the first lets go only once the reader has started.
struct THandOver {
  static inline std::mutex Lock;
  static inline std::condition_variable Changed;
  // Set by the holder under Lock once it has the file set; the second branch waits for it.
  static inline bool Holding = false;
  // The answer in the other direction: set by the second branch just before its reader runs, and
  // awaited by the holder.
  static inline bool SecondStarted = false;
  // Written by the holder at the end of its pause and read by the test after the build. Its
  // initial 0 would also pass if the holder never ran, which is why the test looks for the
  // holder's message too.
  static inline size_t ToolCallsWhileHeld = 0;
  // Borrowed from the fixture, which owns the fake. The test sets it before the build, since the
  // holder is created from the project file and cannot be handed it directly.
  static inline const TFakeTool* Tool = nullptr;
};

// Holds its file set (refreshed) until the second branch has started, then lets its reader in.
class THoldFileSetAction : public TFileSetBaseAction {
  ORVEL_CLASS(THoldFileSetAction, TFileSetBaseAction)
public:
  bool DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) override {
    fileSet->RefreshFileSet(std::dynamic_pointer_cast<IKWActionInternal>(Self()));
    std::unique_lock lock(THandOver::Lock);
    THandOver::Holding = true;
    THandOver::Changed.notify_all();
    // Waiting releases the mutex, which lets the second branch in to set its flag. The condition
    // is checked before the first sleep as well, so a flag that is already set is not missed. If
    // the branches ran one after the other, this would wait forever.
    THandOver::Changed.wait(lock, [] { return THandOver::SecondStarted; });
    // The reader is blocked on the file set now, or about to be: give it time to run the tool
    // if nothing held it back.
    lock.unlock();
    // A reader that waits properly passes however long this takes; the pause only gives one that
    // does not wait the time to be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    THandOver::ToolCallsWhileHeld = THandOver::Tool->Calls().size();
    SendMessage("Releasing the file set", TStatusTag::Information);
    return true;
  }
};
// The stored name is needed because the action goes through a project file, from which its class
// is found again by that name.
ORVEL_DEFINE_CLASS(THoldFileSetAction, b) {
  KWActionInfo(b, "Hold File Set");
  b.ClassAttr<SerializeAsAttribute>("action.test.holdfileset");
}

class TSecondStartedAction : public TKWAction {
  ORVEL_CLASS(TSecondStartedAction, TKWAction)
public:
  // Goes on only once the other branch holds the file set, so the reader after it must wait.
  bool Execute() override {
    std::unique_lock lock(THandOver::Lock);
    THandOver::Changed.wait(lock, [] { return THandOver::Holding; });
    // Changed under the lock, so the holder cannot miss it between checking its condition and
    // going to sleep.
    THandOver::SecondStarted = true;
    THandOver::Changed.notify_all();
    return true;
  }
};
ORVEL_DEFINE_CLASS(TSecondStartedAction, b) {
  KWActionInfo(b, "Second Started");
  b.ClassAttr<SerializeAsAttribute>("action.test.secondstarted");
}

// The using lines make these members public here, so a test that derives from another fixture can
// call them.
struct TBuildSetUp : KWTest::TProjectBuildTest {
  using TProjectBuildTest::Add;
  using TProjectBuildTest::Root;
  using TProjectBuildTest::SetUpTestSuite;
};

TEST_F(SandCastleTest, AFileSetHeldByOneBranchMakesTheReaderInAnotherWait) {
  // GoogleTest calls this only for a test's own fixture class, so it has to be called by hand.
  TBuildSetUp::SetUpTestSuite();
  // A static initialiser runs once per process, so repeating the test does not register the two
  // actions again.
  static const bool registered = [] {
    RegisterAction<THoldFileSetAction>("Testing");
    RegisterAction<TSecondStartedAction>("Testing");
    return true;
  }();
  (void)registered;
  // The flags are static and keep their values between runs. A leftover true would let a branch
  // pass its wait too early.
  THandOver::Holding = false;
  THandOver::SecondStarted = false;
  THandOver::Tool = Tool.get();
  const std::string base = Folder("assemblies");
  WriteFile(base + "one.dll", "");
  WriteFile(base + "two.dll", "");

  auto project = MakeObject<TKWProject>();
  // The definition comes before the parallel group, so the set exists when the two branches look
  // it up by name.
  auto define = TBuildSetUp::Add<TKWFileSetDefineAction>(TBuildSetUp::Root(project), "Define");
  define->SetFileSetName("Assemblies");
  auto set = define->GetFileSetObject();
  set->SetBaseDirectory(base);
  // A fixed sort order makes the tool's arguments predictable: one.dll before two.dll.
  set->SetSortBy(TFileSetSorting::fsNameASCII);
  set->SetSortAscending(true);
  Orvel::Testing::AddInclude(*set, "*.dll", false);
  auto group = TBuildSetUp::Add<TKWParallelGroupAction>(TBuildSetUp::Root(project), "Parallel");
  auto holder = TBuildSetUp::Add<THoldFileSetAction>(TBuildSetUp::Add<TGroupAction>(group, "First"), "Hold");
  holder->SetFileSetName("Assemblies");
  auto second = TBuildSetUp::Add<TGroupAction>(group, "Second");
  // Must come before the reader in this branch, so that the reader starts only after the holder
  // has the set.
  TBuildSetUp::Add<TSecondStartedAction>(second, "Started");
  // The package's own class, which the project writer knows by its stored name.
  auto reader = std::dynamic_pointer_cast<TKWAction>(FindClassInfo("TKWSandCastleMRefBuilderAction")->CreateInstance());
  reader->SetDescription("Reflect");
  // The reader was created from its class info and not through Add, so its parent and root are set
  // by hand before the project is written.
  reader->SetParent(second);
  reader->SetRootObject(second->GetRootObject());
  SetPropAsString(*reader, "UseInputFileSet", "True");
  SetPropAsString(*reader, "InputFileSetName", "Assemblies");
  SetPropAsString(*reader, "OutputFile", Folder("o") + "refl.xml");
  KWTest::WriteProjectFile(project, Folder("p") + "parallel.kwp8");

  auto build = KWTest::RunProjectFile(Folder("p") + "parallel.kwp8");
  ASSERT_TRUE(build.Result) << build.Texts();
  // Nothing may have started the tool while the set was held; the single call checked next must
  // have come after the release.
  EXPECT_EQ(THandOver::ToolCallsWhileHeld, 0u) << "the reader ran while the other branch held its file set";
  ASSERT_EQ(Tool->Calls().size(), 1u);
  EXPECT_EQ(Tool->Calls()[0].Args,
            (std::vector<std::string>{base + "one.dll", base + "two.dll", "/out:" + Folder("o") + "refl.xml", "/internal-"}));
  EXPECT_TRUE(build.Logged("Hold: Releasing the file set")) << build.Texts();
}

} // namespace
