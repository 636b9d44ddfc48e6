// Set Metrics, Set Build Status Message, Set Estimated Progress Total and Save Project: projects
// written to a file, loaded through the application object and run by the project runner, as a
// host runs them; the messages and metrics the host receives, the files Save Project writes, and
// the actions' stored forms in the text and XML formats.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.MetricsActions.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.SaveProjectAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.SetStatusAndProgressActions.h"
#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Project/Orvel.Core.Project.Proxy.h"
#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Support/ProjectBuild.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

using KWTest::Lines;

// One metric as the host receives it: "category/name=value" with "(int)" or "(text)" and a
// trailing "!" for a singleton.
std::string MetricText(const TCoreMetricsDataMessage& m) {
  // Any type other than mtInt is shown from StringValue. An integer 12 for Compiler and Hints
  // gives "Compiler/Hints=12 (int)"; a singleton text "Done" for Build_Info and Build_Status gives
  // "Build_Info/Build_Status=Done (text)!".
  std::string value = m.MetricType == mtInt ? std::to_string(m.IntValue) + " (int)" : m.StringValue + " (text)";
  return m.Category + "/" + m.Name + "=" + value + (m.Singleton ? "!" : "");
}

// The build's messages with its metrics as well.
class TMessageLog : public KWTest::TBuildMessageLog {
public:
  // The handler captures this, so the log must stay at one address while messages can arrive. Run
  // creates it with make_shared and passes the pointer on, and a copied log would go on filling
  // the first one's list.
  TMessageLog() {
    On<TCoreMetricsDataMessage>([this](const TCoreMetricsDataMessage& m) { Metrics.push_back(MetricText(m)); });
  }
  // Kept in order of arrival, which the tests compare as a whole list.
  Lines Metrics;
};

// Adds an accessor but no data of its own, so Run can fill it by assigning the base part alone.
struct TBuild : KWTest::TProjectBuild {
  // The cast is unchecked and holds only because Run hands a TMessageLog to the runner. A TBuild
  // filled from another kind of log must not call this.
  const Lines& Metrics() const { return static_cast<const TMessageLog&>(*Log).Metrics; }
};

// Gives each test its own temporary folder and small builders that hang one configured action
// under a parent. A test composes a project from these, passes it to Run, and then compares the
// returned log, the metrics and the files in the folder.
class StatusActionsTest : public KWTest::TProjectBuildTest {
protected:
  // This static method hides the base one, so the base setup has to be called explicitly, and it
  // comes before the extra registration.
  static void SetUpTestSuite() {
    TProjectBuildTest::SetUpTestSuite();
    // The host registers Set Metrics itself; the core does not.
    Actions::MetricsActions::RegisterActions();
  }
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer and not a
    // temporary. Dir is set only after it succeeds.
    std::string tmpl = (fs::temp_directory_path() / "kw-status-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    Dir = tmpl;
  }
  void TearDown() override {
    // The tests assign lambdas that hold references to their own locals. Left in place, these
    // would dangle in the next test, and the tests that expect no host callback would find one.
    SetEstimatedProgressTotalMethod = nullptr;
    SetBuildStatusMethodEx = nullptr;
    std::error_code ec;
    // The error_code form reports a failed removal through ec instead of throwing out of TearDown.
    fs::remove_all(Dir, ec);
  }

  // Two variables serve the expansion tests: HINTS expands to 12, which converts to an integer,
  // and WORD to abc, which does not.
  static std::shared_ptr<TKWProject> NewProject() {
    auto project = MakeObject<TKWProject>();
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{{"HINTS", "12"}, {"WORD", "abc"}})
      project->GetVariables()->AddVariable(name, "", btString, "", value, false, false, false, "", "");
    return project;
  }
  // Each line has the form category|name|value|type, where type 0 sends an integer and type 1
  // sends text. Variables in the value are expanded when the action runs, so they are added here
  // as written.
  static std::shared_ptr<TKWSetMetricsAction> Metrics(const std::shared_ptr<IKWAction>& parent, const Lines& lines) {
    auto action = Add<TKWSetMetricsAction>(parent, "Metrics");
    for (const auto& line : lines) action->FMetricsList.Add(line);
    return action;
  }
  static std::shared_ptr<TKWSetEstimatedProgressTotalAction> Progress(const std::shared_ptr<IKWAction>& parent,
                                                                      const std::string& total) {
    auto action = Add<TKWSetEstimatedProgressTotalAction>(parent, "Progress");
    action->FEstimatedProgressTotal = total;
    return action;
  }
  static std::shared_ptr<TKWSetBuildStatusMessage> Status(const std::shared_ptr<IKWAction>& parent,
                                                          const std::string& message) {
    auto action = Add<TKWSetBuildStatusMessage>(parent, "Status");
    action->FStatusMessage = message;
    return action;
  }
  static std::shared_ptr<TKWSaveProjectAction> Save(const std::shared_ptr<IKWAction>& parent, const std::string& target = {}) {
    auto action = Add<TKWSaveProjectAction>(parent, "Save");
    // Save As is derived from the target: without one, the action saves to the project's own file.
    // A test that wants Save As with an empty path must therefore pass a variable that expands to
    // nothing.
    action->FSaveAs = !target.empty();
    action->FTargetPath = target;
    return action;
  }

  // Writes the project, loads it through a new application object (where `prepare` may change
  // the loaded project) and runs its main list with the project runner, as a host does.
  TBuild Run(const std::shared_ptr<IKWProject>& project, const std::string& extension = ".kwp8",
             const std::function<void(const std::shared_ptr<IKWProject>&)>& prepare = {}) {
    // The name is fixed per extension, so a second Run in the same test uses the same path again.
    // Tests that look for the project file take it from build.File.
    std::string file = Dir + "/build" + extension;
    KWTest::WriteProjectFile(project, file);
    TBuild build;
    // RunProjectFile returns the base type, so only the base part of the result is assigned. The
    // TMessageLog made here is what Metrics() later casts back to.
    static_cast<KWTest::TProjectBuild&>(build) = KWTest::RunProjectFile(file, std::make_shared<TMessageLog>(), prepare);
    return build;
  }


  // Searches the children depth first and puts a match ahead of the matches below it, so the
  // result follows the order in the project and tests can index it. The action passed in is not
  // tested itself; passing the root therefore covers what lies under it.
  template <class T>
  static std::vector<std::shared_ptr<T>> Find(const std::shared_ptr<IKWAction>& action) {
    std::vector<std::shared_ptr<T>> found;
    for (int i = 0; i < action->GetChildActionCount(); ++i) {
      auto child = action->GetChildAction(i);
      if (auto t = std::dynamic_pointer_cast<T>(child)) found.push_back(t);
      auto below = Find<T>(child);
      found.insert(found.end(), below.begin(), below.end());
    }
    return found;
  }
  // The reader is chosen from the file name, so one helper serves the text, XML and .kwz8 files.
  // It reads from disk, which lets a test compare the stored project with the one still held by
  // the application.
  static std::shared_ptr<IKWProject> Load(const std::string& file) {
    return TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
  }
  static std::string ReadFile(const std::string& file) {
    // Binary mode keeps the bytes as stored, which the byte-for-byte comparison and the UTF-16 XML
    // form both need.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The names in the folder, so a test can see that no temporary file was left behind.
  Lines FilesInDir() const {
    Lines names;
    for (const auto& entry : fs::directory_iterator(Dir)) names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted to give a stable list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Holds no trailing slash, so callers add "/" before a name.
  std::string Dir;
};

// ---- Set Metrics --------------------------------------------------------------------------------

TEST_F(StatusActionsTest, SetMetricsSendsEachLineWithItsStoredNamesAndType) {
  auto project = NewProject();
  // Seven lines give five metrics. The line with type 2 and the blank line send nothing, yet
  // neither makes the action fail or logs an error. HelpCompilers is sent as Help_Compilers, while
  // Build_Info already has its underscore and stays as it is.
  Metrics(Root(project), {"Compiler|Hints|%HINTS%|0", "HelpCompilers|LocalLinks|3|0", "Build_Info|Last_Word|%WORD%, and more|1",
                          "Notes|NoType|plain", "Notes|BadType|x|y", "Notes|OtherType|7|2", ""});
  auto build = Run(project);
  EXPECT_TRUE(build.Result);
  // A missing or non-numeric type is text; another number sends nothing; a blank line is skipped.
  EXPECT_EQ(build.Metrics(), (Lines{"Compiler/Hints=12 (int)", "Help_Compilers/Local_Links=3 (int)",
                                       "Build_Info/Last_Word=abc, and more (text)", "Notes/No_Type=plain (text)",
                                       "Notes/Bad_Type=x (text)"}));
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(build.Log->Errors.empty()) << build.Log->Errors.front();
}

TEST_F(StatusActionsTest, SetMetricsStopsAtALineWhoseIntegerDoesNotConvert) {
  auto project = NewProject();
  // The middle line asks for an integer but its value expands to abc. The action fails there, so
  // the third line is not sent although it is valid.
  Metrics(Root(project), {"Before|Count|1|0", "Compiler|Hints|%WORD%|0", "After|Count|2|0"});
  auto build = Run(project);
  EXPECT_FALSE(build.Result);
  EXPECT_EQ(build.Metrics(), Lines{"Before/Count=1 (int)"}) << "lines before the bad one are already sent";
  // An assertion and not an expectation, because the next checks index the first two errors.
  ASSERT_GE(build.Log->Errors.size(), 2u);
  // The first error quotes the line's fields before expansion, with %WORD% still in them. The
  // second carries the expanded value abc, so together they show both what was written and what
  // failed to convert.
  EXPECT_EQ(build.Log->Errors[0], "Error Sending Metric : Compiler,Hints,%WORD%");
  EXPECT_NE(build.Log->Errors[1].find("abc"), std::string::npos) << build.Log->Errors[1];
}

TEST_F(StatusActionsTest, SetMetricsFailsOnAnEmptyValueAndWarnsOnAnEmptyList) {
  {
    auto project = NewProject();
    // An action with nothing to send is a warning and the build still succeeds, unlike the empty
    // value below, which fails the build.
    Metrics(Root(project), {});
    auto build = Run(project);
    EXPECT_TRUE(build.Result);
    EXPECT_EQ(build.Log->Warnings, Lines{"No Metrics to set!"});
    EXPECT_TRUE(build.Metrics().empty());
  }
  {
    auto project = NewProject();
    // Category, name and type are all present here, so the missing value alone causes the failure.
    Metrics(Root(project), {"Compiler|Hints||0"});
    auto build = Run(project);
    EXPECT_FALSE(build.Result);
    EXPECT_TRUE(build.Metrics().empty());
    EXPECT_FALSE(build.Log->Errors.empty());
  }
}

TEST_F(StatusActionsTest, StoredNamesGetUnderscoresOnlyWhereNoneIsWritten) {
  // The rule works per capital letter and not per name: a capital after the first character gets
  // an underscore unless one already stands before it. In A_BC the B is left alone but the C is
  // split off, giving A_B_C; URL becomes U_R_L for the same reason.
  const std::pair<std::string, std::string> cases[] = {
      {"HelpCompilers", "Help_Compilers"}, {"Build_Info", "Build_Info"}, {"BuildInfo", "Build_Info"},
      {"Hints", "Hints"}, {"lower", "lower"}, {"URL", "U_R_L"}, {"", ""}, {"A_BC", "A_B_C"}};
  for (const auto& [field, stored] : cases) EXPECT_EQ(TKWSetMetricsAction::StoredName(field), stored) << field;
}

// ---- Set Build Status Message -------------------------------------------------------------------

TEST_F(StatusActionsTest, StatusMessageWithoutAHostCallbackStillRecordsTheMetric) {
  auto project = NewProject();
  Status(Root(project), "Hints: %HINTS%");
  // An empty message is still sent as a metric, whereas Set Metrics fails on an empty value. The
  // space in the expected "Build_Status= (text)!" comes from MetricText and not from the message.
  Status(Root(project), "");
  auto build = Run(project);
  EXPECT_TRUE(build.Result);
  EXPECT_EQ(build.Metrics(), (Lines{"Build_Info/Build_Status=Hints: 12 (text)!", "Build_Info/Build_Status= (text)!"}));
  // The log line belongs to the host call: with no callback set it is not written, though the
  // metric is.
  EXPECT_FALSE(build.LoggedText("Set status message to"));
}

TEST_F(StatusActionsTest, StatusMessageCallsTheHostWithItsColourAndBoldSettings) {
  // The field order differs from the callback's parameter order, with the colour last. The braces
  // in the callback follow this struct, so moving a field means changing them too; two swapped
  // bools would still compile.
  struct Call {
    std::string Value;
    bool SetColour, SetBold, IsBold;
    int32_t Colour;
  };
  std::vector<Call> calls;
  // Guards the list in case the callback arrives on another thread. The checks read it without the
  // lock, but only once Run has returned.
  std::mutex lock;
  SetBuildStatusMethodEx = [&](const std::string& value, bool setColour, int32_t colour, bool setBold, bool isBold) {
    std::lock_guard guard(lock);
    calls.push_back({value, setColour, setBold, isBold, colour});
  };
  auto project = NewProject();
  auto status = Status(Root(project), "Compiling %WORD%");
  status->FSetColour = true;
  status->FTheColour = 0x0000FF;
  status->FSetBold = true;
  status->FIsBold = true;
  auto build = Run(project);
  EXPECT_TRUE(build.Result);
  // Must stop the test on failure, since calls[0] is read next.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Value, "Compiling abc");
  EXPECT_TRUE(calls[0].SetColour);
  EXPECT_EQ(calls[0].Colour, 0x0000FF);
  EXPECT_TRUE(calls[0].SetBold);
  EXPECT_TRUE(calls[0].IsBold);
  EXPECT_TRUE(build.Logged("Status: Set status message to Compiling abc"));
  EXPECT_EQ(build.Metrics(), Lines{"Build_Info/Build_Status=Compiling abc (text)!"});
}

TEST_F(StatusActionsTest, APasswordInTheStatusMessageIsMaskedWhereverItGoes) {
  std::vector<std::string> shown;
  std::mutex lock;
  SetBuildStatusMethodEx = [&](const std::string& value, bool, int32_t, bool, bool) {
    std::lock_guard guard(lock);
    shown.push_back(value);
  };
  auto project = NewProject();
  // The variable's type, btPassword, is what triggers the masking. The three checks cover the host
  // callback, the log and the metric, so a new route for the message needs its own check. The mask
  // is five characters for a six-character value, so it does not follow the value's length.
  project->GetVariables()->AddVariable("SECRET", "", btPassword, "", "s3cret", false, false, false, "", "");
  Status(Root(project), "Deploying with %SECRET%");
  auto build = Run(project);
  EXPECT_TRUE(build.Result);
  EXPECT_EQ(shown, std::vector<std::string>{"Deploying with *****"});
  EXPECT_TRUE(build.Logged("Status: Set status message to Deploying with *****"));
  EXPECT_EQ(build.Metrics(), Lines{"Build_Info/Build_Status=Deploying with ***** (text)!"});
}

// ---- Set Estimated Progress Total ---------------------------------------------------------------

TEST_F(StatusActionsTest, ProgressTotalAcceptsZeroAndUpAndRefusesTheRest) {
  std::vector<int> totals;
  std::mutex lock;
  SetEstimatedProgressTotalMethod = [&](int value) {
    std::lock_guard guard(lock);
    totals.push_back(value);
  };
  // The refusals come from two different steps. "-1" converts and is then turned down by its
  // range; "abc" and 99999999999, which is above the 32-bit limit of 2147483647, fail in the
  // conversion and share its message.
  const struct Case {
    std::string Total;
    bool Result;
    std::string Line; // the action's last line
  } cases[] = {
      {"0", true, "Set estimated progress total to 0"},
      {"%HINTS%", true, "Set estimated progress total to 12"},
      {"-1", false, "The new progress total must be greater than zero"},
      {"%WORD%", false, "Unable to convert new progress to integer: abc"},
      {"99999999999", false, "Unable to convert new progress to integer: 99999999999"},
  };
  for (const auto& c : cases) {
    // The callback is set once for the whole loop and adds to the same list, so each case has to
    // start with it empty.
    totals.clear();
    auto project = NewProject();
    Progress(Root(project), c.Total);
    auto build = Run(project);
    EXPECT_EQ(build.Result, c.Result) << c.Total;
    EXPECT_TRUE(build.Logged("Progress: " + c.Line)) << c.Total;
    // A refused total must not reach the host: one call on success and none on failure.
    EXPECT_EQ(totals.size(), c.Result ? 1u : 0u) << c.Total;
  }
}

TEST_F(StatusActionsTest, ProgressTotalWithoutAHostCallbackSucceedsSilently) {
  auto project = NewProject();
  Progress(Root(project), "40");
  auto build = Run(project);
  EXPECT_TRUE(build.Result);
  // As with the status message, the log line appears only when a host callback is set; its absence
  // is not an error.
  EXPECT_FALSE(build.LoggedText("Set estimated progress total"));
}

// ---- Save Project -------------------------------------------------------------------------------

TEST_F(StatusActionsTest, SaveProjectWritesTheRunningProjectToItsFile) {
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    auto project = NewProject();
    Save(Root(project));
    // The loaded project gains a variable before the run, so the saved file differs from the
    // one the build was loaded from.
    auto build = Run(project, extension, [](const std::shared_ptr<IKWProject>& loaded) {
      // Changes only the project in memory, after the file was written, so ADDED can reach the
      // disk only through the Save Project action.
      loaded->GetVariables()->AddVariable("ADDED", "", btString, "", "new", false, false, false, "", "");
    });
    EXPECT_TRUE(build.Result) << extension;
    EXPECT_EQ(build.Log->Successes, Lines{"Saved project file to " + build.File}) << extension;
    auto saved = Load(build.File);
    // Stops the test if the variable is missing, because the next line dereferences it.
    ASSERT_TRUE(saved->GetVariables()->GetVariable("ADDED")) << extension;
    EXPECT_EQ(saved->GetVariables()->GetVariable("ADDED")->GetDefaultValue(), "new");
    EXPECT_EQ(Find<TKWSaveProjectAction>(Root(saved)).size(), 1u);
    // Saved through a temporary file and a rename: only the project (and its side files) remain.
    for (const auto& name : FilesInDir())
      EXPECT_TRUE(name.starts_with("build")) << extension << ": left behind " << name;
    // Empties the folder so the second extension's check sees only its own files. The loop runs
    // over a finished list of names, so removing files does not disturb it.
    for (const auto& name : FilesInDir()) fs::remove(Dir + "/" + name);
  }
}

TEST_F(StatusActionsTest, SaveAsWritesACopyAndLeavesTheProjectFileAlone) {
  for (const std::string target : {"copy.kwp8", "copy.kwz8"}) {
    auto project = NewProject();
    // The target is expanded like other text: %WORD%-copy.kwp8 ends up as abc-copy.kwp8.
    Save(Root(project), Dir + "/out/%WORD%-" + target);
    // The folder has to exist before the run, because a target in a missing folder is a write
    // failure, as the next test shows.
    fs::create_directories(Dir + "/out");
    auto build = Run(project, ".kwp8", [](const std::shared_ptr<IKWProject>& loaded) {
      loaded->GetVariables()->AddVariable("ADDED", "", btString, "", "new", false, false, false, "", "");
    });
    const std::string copy = Dir + "/out/abc-" + target;
    EXPECT_TRUE(build.Result) << target;
    EXPECT_EQ(build.Log->Successes, Lines{"Saved project file to " + copy});
    ASSERT_TRUE(fs::exists(copy)) << target;
    auto saved = Load(copy);
    EXPECT_TRUE(saved->GetVariables()->GetVariable("ADDED")) << target;
    // Read again from disk: ADDED was put into the running project, so finding it here would mean
    // that Save As had also written the project's own file.
    EXPECT_FALSE(Load(build.File)->GetVariables()->GetVariable("ADDED")) << target << ": the original changed";
    EXPECT_EQ(build.App->GetProject()->GetFileName(), build.File) << "the running project keeps its own file";
  }
}

TEST_F(StatusActionsTest, SaveAsRefusesOtherExtensionsAndReportsWriteFailures) {
  // An empty Errors list marks the write failure, where only the start of the message is compared.
  // The extension check is case-sensitive, so .KWP8 is refused, and .kwx8 is refused as a Save As
  // target even though a project loaded from such a file can be saved back to it.
  const struct Case {
    std::string Target;
    Lines Errors;
  } cases[] = {
      {"copy.KWP8", {"Error : The project file extension must be either .kwp8 or .kwz8"}},
      {"copy.kwx8", {"Error : The project file extension must be either .kwp8 or .kwz8"}},
      {"copy", {"Error : The project file extension must be either .kwp8 or .kwz8"}},
      {"no-such-dir/copy.kwp8", {}},
  };
  for (const auto& c : cases) {
    auto project = NewProject();
    Save(Root(project), Dir + "/" + c.Target);
    auto build = Run(project);
    EXPECT_FALSE(build.Result) << c.Target;
    EXPECT_FALSE(fs::exists(Dir + "/" + c.Target)) << c.Target;
    EXPECT_TRUE(build.Log->Successes.empty()) << c.Target;
    // Has to be an assertion, since both branches below call front().
    ASSERT_FALSE(build.Log->Errors.empty()) << c.Target;
    if (!c.Errors.empty()) {
      EXPECT_EQ(build.Log->Errors.front(), c.Errors.front()) << c.Target;
    } else {
      EXPECT_TRUE(build.Log->Errors.front().starts_with("An error occured saving the project file to " + Dir + "/" + c.Target))
          << build.Log->Errors.front();
    }
  }
  // An empty target after expansion fails before anything is written.
  auto project = NewProject();
  // The text must not be empty here, or the helper would turn Save As off and the action would
  // save to the project's own file instead.
  Save(Root(project), "%NOTHING_HERE%");
  project->GetVariables()->AddVariable("NOTHING_HERE", "", btString, "", "", false, false, false, "", "");
  auto build = Run(project);
  EXPECT_FALSE(build.Result);
  EXPECT_TRUE(build.Log->Successes.empty());
}

TEST_F(StatusActionsTest, SaveProjectRefusesToRunInsideAParallelGroup) {
  auto project = NewProject();
  auto group = Add<TKWParallelGroupAction>(Root(project), "Parallel");
  auto inner = Add<TKWParallelGroupAction>(group, "Inner");
  // The target has an allowed extension and an existing folder, so the parallel groups are the
  // only reason for the save to fail.
  Save(inner, Dir + "/copy.kwp8");
  auto build = Run(project);
  EXPECT_FALSE(build.Result);
  EXPECT_FALSE(fs::exists(Dir + "/copy.kwp8"));
  EXPECT_TRUE(build.LoggedText("Save - cannot run under async groups!"));
  // A fresh action with no parent shows that CanMoveTo judges the destination: the parallel group
  // is refused and the project's root is accepted.
  auto save = MakeObject<TKWSaveProjectAction>();
  EXPECT_FALSE(save->CanRunUnderAsync());
  EXPECT_FALSE(save->CanMoveTo(group));
  EXPECT_TRUE(save->CanMoveTo(Root(project)));
}

TEST_F(StatusActionsTest, SaveProjectThroughAProxySavesTheProjectBehindIt) {
  auto project = NewProject();
  const std::string file = Dir + "/real.kwp8";
  // This project was neither loaded nor written before, so it gets its file name by hand. The file
  // does not exist until the action saves it.
  project->SetFileName(file);
  Status(Root(project), "kept");
  auto proxy = TProjectProxy::CreateProxy(project);
  auto save = MakeObject<TKWSaveProjectAction>();
  // The action is not added to the project's tree; the proxy is its only link to it. The save
  // works only if the action gets from the proxy to the project behind it, which the Status action
  // found in the written file confirms.
  save->SetRootObject(proxy);
  auto context = std::make_shared<Testing::TRecordingContext>();
  // Without a runner the test makes the calls itself, and in this order: StartAction passes in the
  // context that receives the messages, Execute does the work, and EndAction gets its result.
  save->StartAction(context);
  const bool result = save->Execute();
  save->EndAction(result);
  EXPECT_TRUE(result);
  EXPECT_EQ(context->Texts().back(), "Saved project file to " + file);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(Find<TKWSetBuildStatusMessage>(Root(Load(file))).size(), 1u);
}

TEST_F(StatusActionsTest, SaveProjectWithoutAFileNameFailsWithoutWriting) {
  auto project = NewProject();
  // With no target the action falls back on the project's own file name, and a project built in
  // memory by NewProject has none.
  auto save = Save(Root(project));
  auto context = std::make_shared<Testing::TRecordingContext>();
  save->StartAction(context);
  const bool result = save->Execute();
  save->EndAction(result);
  EXPECT_FALSE(result);
  ASSERT_FALSE(context->Lines().empty());
  EXPECT_EQ(context->Lines().back().Tag, TStatusTag::Error);
  EXPECT_EQ(context->Texts().back(), "The project has no file name; use Save As with a target path");
  EXPECT_TRUE(FilesInDir().empty());
}

// ---- Stored forms and descriptions --------------------------------------------------------------

TEST_F(StatusActionsTest, StoredFormsRoundTripInTheTextAndXmlFormats) {
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    auto project = NewProject();
    // The comma, the spaces and the quotes check that each format escapes the lines so that they
    // come back as two entries with the same text.
    Metrics(Root(project), {"Compiler|Hints|%HINTS%|0", "Notes|Text, with comma|a \"quoted\" b|1"});
    Progress(Root(project), "250");
    auto status = Status(Root(project), "Building \"%WORD%\"");
    status->FSetColour = true;
    status->FTheColour = 0x123456;
    status->FIsBold = true;
    // The variable must be stored as written; the loaded path is compared with %PROJECTDIR% still
    // in it.
    Save(Root(project), "%PROJECTDIR%/copy.kwz8");
    Save(Root(project));
    // Its total is left unset, so it comes back as the second entry with the initial value 100.
    Add<TKWSetEstimatedProgressTotalAction>(Root(project), "Default progress");

    std::string file = Dir + "/stored" + extension;
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    const std::string text = ReadFile(file);
    std::string ascii = text; // the XML form is UTF-16: the names are found without its zero bytes
    std::erase(ascii, '\0');
    for (const char* expected : {"action.metrics.record", "action.setprogress", "action.setstatus", "action.saveproject"})
      EXPECT_NE(ascii.find(expected), std::string::npos) << extension << " lacks " << expected;

    auto loaded = Load(file);
    auto metrics = Find<TKWSetMetricsAction>(Root(loaded));
    ASSERT_EQ(metrics.size(), 1u) << extension;
    ASSERT_EQ(metrics[0]->FMetricsList.Count(), 2);
    EXPECT_EQ(metrics[0]->FMetricsList[0], "Compiler|Hints|%HINTS%|0");
    EXPECT_EQ(metrics[0]->FMetricsList[1], "Notes|Text, with comma|a \"quoted\" b|1");
    auto progress = Find<TKWSetEstimatedProgressTotalAction>(Root(loaded));
    ASSERT_EQ(progress.size(), 2u) << extension;
    EXPECT_EQ(progress[0]->FEstimatedProgressTotal, "250");
    EXPECT_EQ(progress[1]->FEstimatedProgressTotal, "100") << extension << ": the initial value";
    auto statuses = Find<TKWSetBuildStatusMessage>(Root(loaded));
    ASSERT_EQ(statuses.size(), 1u) << extension;
    EXPECT_EQ(statuses[0]->FStatusMessage, "Building \"%WORD%\"");
    EXPECT_TRUE(statuses[0]->FSetColour);
    EXPECT_EQ(statuses[0]->FTheColour, 0x123456);
    // Was left unset while FIsBold was set, which shows that the two flags are stored
    // independently.
    EXPECT_FALSE(statuses[0]->FSetBold);
    EXPECT_TRUE(statuses[0]->FIsBold);
    auto saves = Find<TKWSaveProjectAction>(Root(loaded));
    ASSERT_EQ(saves.size(), 2u) << extension;
    EXPECT_TRUE(saves[0]->FSaveAs);
    EXPECT_EQ(saves[0]->FTargetPath, "%PROJECTDIR%/copy.kwz8");
    EXPECT_FALSE(saves[1]->FSaveAs);
    EXPECT_EQ(saves[1]->FTargetPath, "");

    // Written again, the loaded project gives the same file.
    std::string again = Dir + "/again" + extension;
    // Comparing whole files also catches changes in order or in written defaults that the field
    // checks above would miss. It requires that nothing in the file varies from one write to the
    // next.
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter(again)->WriteToFile(loaded, again, TEncoding::UTF8()));
    EXPECT_EQ(ReadFile(again), text) << extension;
  }
}

TEST_F(StatusActionsTest, DescriptionsAndHiddenProperties) {
  auto metrics = MakeObject<TKWSetMetricsAction>();
  // The brackets stay for an empty list. One metric is shown bare, while several are each put in
  // parentheses and joined by commas. The names appear as typed: HelpCompilers here, although the
  // host would receive Help_Compilers.
  EXPECT_EQ(metrics->GetFormattedDescription(), "Set Metrics []");
  metrics->FMetricsList.Add("Compiler|Hints|%HINTS%|0");
  EXPECT_EQ(metrics->GetFormattedDescription(), "Set Metrics [Compiler - Hints]");
  metrics->FMetricsList.Add("HelpCompilers|LocalLinks|3|0");
  EXPECT_EQ(metrics->GetFormattedDescription(), "Set Metrics [(Compiler - Hints),(HelpCompilers - LocalLinks)]");
  TStringList hidden;
  metrics->GetHiddenProperties(hidden);
  // Index 0 counts as found; a missing name gives a negative index.
  EXPECT_GE(hidden.IndexOf("MetricsList"), 0);

  auto progress = MakeObject<TKWSetEstimatedProgressTotalAction>();
  EXPECT_EQ(progress->GetFormattedDescription(), "Set Estimated Progress Total (Deprecated) to 100");
  auto status = MakeObject<TKWSetBuildStatusMessage>();
  status->FStatusMessage = "Done";
  EXPECT_EQ(status->GetFormattedDescription(), "Set Build Status Message to \"Done\"");
  auto save = MakeObject<TKWSaveProjectAction>();
  EXPECT_EQ(save->GetFormattedDescription(), "Save Kilnworth Project");
  save->FSaveAs = true;
  save->FTargetPath = "/tmp/x.kwp8";
  EXPECT_EQ(save->GetFormattedDescription(), "Save copy of project as /tmp/x.kwp8");

  EXPECT_EQ(progress->GetQuickHelpFilename(), "Plugins\\SetEstimatedProgressTotal.html");
  EXPECT_EQ(progress->GetHelpTopicID(), 6920);
  EXPECT_EQ(status->GetQuickHelpFilename(), "Plugins\\SetBuildStatusMessage.html");
  EXPECT_EQ(status->GetHelpTopicID(), 6910);
  EXPECT_EQ(save->GetQuickHelpFilename(), "SaveProject.html");
  EXPECT_EQ(save->GetHelpTopicID(), 5200);
}

TEST_F(StatusActionsTest, TheCoreRegistersTheStatusActionsAndSaveProject) {
  auto service = std::dynamic_pointer_cast<ICoreActionServiceEx>(ActionService());
  ASSERT_TRUE(service);
  std::map<std::string, std::string> categories;
  // Builds a map from action name to category name, so an action listed in two categories would
  // keep the later one. Set Metrics appears because SetUpTestSuite registered it.
  for (const auto& category : service->GetCategories())
    for (const auto& t : category->GetActions()) categories[t->GetName()] = category->GetName();
  const std::pair<std::string, std::string> expected[] = {
      {"Set Estimated Progress Total (Deprecated)", "Kilnworth IDE"},
      {"Set Build Status Message", "Kilnworth IDE"},
      {"Save Kilnworth Project", "Kilnworth IDE"},
      {"Set Metrics", "Misc"},
  };
  // Looking up an unknown name yields an empty category, so an unregistered action shows up as a
  // mismatch naming that action.
  for (const auto& [name, category] : expected) EXPECT_EQ(categories[name], category) << name;
  // Compares addresses, so each stored name must lead to the class's own info object and not to an
  // equal one.
  EXPECT_EQ(TSerializationRegistry::FindClass("action.metrics.record"), &TKWSetMetricsAction::StaticClassInfo());
  EXPECT_EQ(TSerializationRegistry::FindClass("action.setprogress"), &TKWSetEstimatedProgressTotalAction::StaticClassInfo());
  EXPECT_EQ(TSerializationRegistry::FindClass("action.setstatus"), &TKWSetBuildStatusMessage::StaticClassInfo());
  EXPECT_EQ(TSerializationRegistry::FindClass("action.saveproject"), &TKWSaveProjectAction::StaticClassInfo());
}

} // namespace
