// .NET custom actions in process: the registration fills the class table, one instance per
// action object that a reload replaces, validation through the .NET object and its failures.
#include "ClrTestSupport.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Project.XML.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Support/ProjectBuild.h"

using namespace Orvel;
using namespace KWClrTest;

namespace {

// Bound passes these to SetActionTypeID. They refer to definitions in SampleActions.kwap, which
// SetUp loads, so the two must be kept in step.
const char* const kLogAndSet = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E1}";
const char* const kThrower = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E5}";
const char* const kMissing = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E6}";
const char* const kNotAnAction = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E7}";
const char* const kNoClass = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E8}";
const char* const kCounter = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94EA}";

class DotNetActionTest : public testing::Test {
protected:
  void SetUp() override {
    auto& setting = Setting();
    if (!setting.Compiled) GTEST_SKIP() << "no mcs or no compiled managed assemblies";
    // SetUp runs before each test, but class table and definitions belong to the process, so the
    // registration is done once and shared by all tests of the fixture.
    static bool registered = false;
    if (!registered) {
      // Asks the host itself, because a test of another file may have started it through
      // KW_REQUIRE_CLR. A second Start returns false and would fail the assertion.
      if (!CLRHost()->GetIsStarted()) {
        ASSERT_TRUE(CLRHost()->Start("v4.0.30319", rtServer, 1));
      }
      // Tells KW_REQUIRE_CLR that the run time is up, so that tests running later in this process
      // don't call Start again.
      setting.Started = true;
      CLRHostReg::KWRegister(false);
      const std::string defs = setting.Base / "defs";
      fs::create_directories(defs);
      // Overwriting lets SetUp run again over the same folder when an earlier try got this far and
      // then failed.
      fs::copy_file(DotNetFixture("SampleActions.kwap"), defs + "/SampleActions.kwap", fs::copy_options::overwrite_existing);
      TCoreCustomActions::Services()->LoadActionPackages(defs, false, false, defs + "/SampleActions.kwap");
      // Set last, so that a registration that broke off is tried again by the next test.
      registered = true;
    }
  }
  // The check is an EXPECT because the ASSERT macros return without a value and don't compile in a
  // function that returns one. An invalid action is therefore reported, yet still handed to the
  // caller.
  static std::shared_ptr<TKWDotNetCustomAction> Bound(const std::string& id) {
    auto action = MakeObject<TKWDotNetCustomAction>();
    action->SetActionTypeID(id);
    EXPECT_TRUE(action->GetIsValid()) << id;
    return action;
  }
  // Runs a validation against a fresh record and gives its lines in the order they were added,
  // each as "name=message"; the verdict comes back through valid.
  static std::vector<std::string> Errors(TKWDotNetCustomAction& action, bool& valid) {
    auto record = std::make_shared<TKWActionValidationError>("id", "desc", "list", "Default", 0);
    valid = action.Validate(record);
    std::vector<std::string> lines;
    for (int i = 0; i < record->GetErrors().Count(); ++i) lines.push_back(record->GetErrors()[i]);
    return lines;
  }
  // The fixture answers "echo:x:N", where N numbers the instances made since the assembly was
  // loaded. Equal answers thus mean the same instance, and different ones mean two.
  static std::string Echo(TKWDotNetCustomAction& action) { return VarToStr(action.InvokeAssemblyMethod("Echo", Variant("x"))); }
};

} // namespace

TEST_F(DotNetActionTest, TheRegistrationGivesDotNetDefinitionsTheirClass) {
  EXPECT_EQ(CustomActionClasses[atDotNet], &TKWDotNetCustomAction::StaticClassInfo());
  EXPECT_TRUE(CoreAssemblyCache()->GetDomain());
}

TEST_F(DotNetActionTest, EachActionObjectKeepsOneInstanceAndAReloadLoadsTheAssemblyAgain) {
  auto first = Bound(kLogAndSet);
  auto second = Bound(kLogAndSet);
  const std::string one = Echo(*first);
  EXPECT_EQ(Echo(*first), one) << "the same instance on every call";
  const std::string two = Echo(*second);
  // Only inequality is checked here, since earlier tests may have made instances in this domain
  // and the numbers are not known. After the reload the counting starts afresh and exact values
  // can be expected.
  EXPECT_NE(two, one) << "a second action object has its own instance";

  auto cache = std::dynamic_pointer_cast<TKWAssemblyCache>(CoreAssemblyCache());
  const int domains = cache->GetDomainCount();
  first->ReloadFromActionDef();
  // The order of the calls decides the numbers: first asks first and gets 1, second then gets 2.
  // The domain count is read after this call, so a domain made only on demand is included.
  const std::string again = Echo(*first);
  EXPECT_EQ(cache->GetDomainCount(), domains + 1) << "the domain was unloaded and made anew";
  EXPECT_EQ(again, "echo:x:1") << "the assembly loaded again: its first instance in the new domain";
  // Only first was reloaded. Had second kept its old instance, it could not answer with a number
  // from the new domain.
  EXPECT_EQ(Echo(*second), "echo:x:2") << "every .NET action lets go of its instance";
}

TEST_F(DotNetActionTest, ValidationGoesThroughTheObjectAndReportsWhatFails) {
  // Starts holds the beginning of each expected line, in order. For example, kLogAndSet with
  // "given" is valid and has no lines, while with an empty text it gives the single line
  // "Text=Text is required". Failures to create the object or to run its check are reported as
  // lines too and make the action invalid, instead of leaving Validate as exceptions.
  struct Case {
    const char* ID;
    std::string Text;
    bool Valid;
    std::vector<std::string> Starts;
  } cases[] = {
      {kLogAndSet, "given", true, {}},
      {kLogAndSet, "", false, {"Text=Text is required"}},
      {kNoClass, "", false, {"Unable to create an instance of =Samples.NoSuchClass"}},
      {kMissing, "", false, {"Unable to create an instance of =Samples.LogAndSet"}},
      {kThrower, "", false,
       {"Error executing Action=System.InvalidOperationException: invalid state ---> System.FormatException: bad check",
        "Source=SampleActions", "StackTrace="}},
      {kNotAnAction, "", false, {"Error executing Action=Action does not implement the IKWCustomAction interface"}},
  };
  for (const auto& c : cases) {
    auto action = Bound(c.ID);
    // A definition without a Text property gives null here, and the case then runs without setting
    // anything.
    if (auto text = action->GetPropertyStore()->ItemByName("Text")) text->SetValueAsText(c.Text);
    bool valid = false;
    auto errors = Errors(*action, valid);
    EXPECT_EQ(valid, c.Valid) << c.ID << " " << c.Text;
    // Must stop the test on a mismatch, because the loop below indexes Starts by the position in
    // errors.
    ASSERT_EQ(errors.size(), c.Starts.size()) << c.ID << "\n" << (errors.empty() ? "" : errors[0]);
    // Compares prefixes only, since the rest can vary: "StackTrace=" is followed by the trace
    // itself.
    for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].rfind(c.Starts[i], 0), 0u) << errors[i];
  }
}

TEST_F(DotNetActionTest, InvokeAssemblyMethodNeedsTheDefinition) {
  // No type ID is set, so there is no definition to name an assembly or class, and the call must
  // fail with this message.
  auto action = MakeObject<TKWDotNetCustomAction>();
  try {
    action->InvokeAssemblyMethod("Echo", Variant("x"));
    FAIL() << "no definition";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Could not find ActionDef for this action.");
  }
}

// The stack trace of a failure that wraps another is given once, on its own line: the message
// line holds the chain's types and messages only.
TEST_F(DotNetActionTest, AValidationFailureGivesItsStackTraceOnce) {
  // Starts as true so that the false below can only come from the validation.
  bool valid = true;
  auto errors = Errors(*Bound(kThrower), valid);
  EXPECT_FALSE(valid);
  std::string all;
  for (const auto& line : errors) all += line + "\n";
  size_t frames = 0;
  // Counts the frame over all lines joined: 0 would mean the trace was lost, 2 that it also stands
  // in the message line. Searching on from at + 1 keeps the same hit from being found twice.
  for (size_t at = all.find("Samples.Thrower.Check"); at != std::string::npos; at = all.find("Samples.Thrower.Check", at + 1))
    ++frames;
  EXPECT_EQ(frames, 1u) << all;
  ASSERT_FALSE(errors.empty());
  // .NET starts each frame of a trace with "at", so this text in the first line would mean that a
  // trace got into the message.
  EXPECT_EQ(errors[0].find(" at "), std::string::npos) << errors[0];
}

// An integer property stored as text that is no integer would reach the object as 0: reading it
// is a warning that names the action and the property, and the property keeps its default.
TEST_F(DotNetActionTest, AStoredIntegerThatIsNoIntegerIsALoadWarningAndKeepsTheDefault) {
  KWTest::TTempFolder folder;
  // "seven" is no integer, so Times reads as its default "5" with a warning; "-3" shows that a
  // sign is accepted. Each case goes through both file formats.
  const struct {
    const char* Stored;
    const char* Read;
    bool Warned;
  } cases[] = {{"seven", "5", true}, {"12", "12", false}, {"-3", "-3", false}};
  for (const auto& c : cases)
    for (const std::string extension : {".kwp8", ".kwx8"}) {
      auto project = MakeObject<TKWProject>();
      auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
      auto action = Bound(kCounter);
      // Hangs the action under the root of the start list, so that it is written with the project
      // and found again as child 0 after loading.
      action->SetParent(root);
      action->SetRootObject(root->GetRootObject());
      action->SetDescription("Count them");
      // The store takes the text unchecked, which is what lets "seven" get into the file; the
      // check under test happens on reading.
      action->GetPropertyStore()->ItemByName("Times")->SetValueAsText(c.Stored);
      const std::string file = folder / ("counter" + extension);
      KWTest::WriteProjectFile(project, file);

      std::shared_ptr<IKWProject> loaded;
      std::vector<std::string> warnings;
      if (extension == ".kwp8") {
        auto reader = std::make_shared<TDSLProjectReader>(kw8);
        loaded = reader->LoadFromFile(file);
        warnings = reader->Warnings();
      } else {
        auto reader = std::make_shared<TXMLProjectReader>(kw8);
        loaded = reader->LoadFromFile(file);
        warnings = reader->Warnings();
      }
      ASSERT_TRUE(loaded) << extension;
      auto read = std::dynamic_pointer_cast<TKWDotNetCustomAction>(
          loaded->GetActionLists()->GetStartActionList()->GetRootAction()->GetChildAction(0));
      ASSERT_TRUE(read) << extension;
      EXPECT_EQ(read->GetPropertyStore()->ItemByName("Times")->GetValueAsText(), c.Read) << c.Stored << extension;
      if (!c.Warned) {
        EXPECT_EQ(warnings, std::vector<std::string>{}) << c.Stored << extension;
        continue;
      }
      ASSERT_EQ(warnings.size(), 1u) << extension;
      // The quoted "seven" is fixed here because it is the only case that warns; another such case
      // would need its own text.
      for (const char* part : {"Action \"Count them\"", "property Times", "\"seven\"", "keeps \"5\""})
        EXPECT_NE(warnings[0].find(part), std::string::npos) << part << " in " << warnings[0];
    }
}
