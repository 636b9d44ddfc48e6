// The continuous-integration server's context: the file read into the tree, the tree as native
// code and as scripts see it (names and identifiers through the automation layer, as an engine
// calls), the refused and failing loads, and the trigger files built from it.
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Scripting/Orvel.Core.TidewellContext.h"
#include "Core/Scripting/Orvel.Core.TriggerFiles.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

using namespace Orvel;

namespace {

std::string Fixture(const std::string& name) { return std::string(KW_TEST_FIXTURES_DIR) + "/TidewellContext/" + name; }

// Gives null when the interface is not a dispatch object. Callers that dereference the result
// directly rely on the member being an object.
std::shared_ptr<IDispatch> AsDispatch(const Variant& value) { return std::dynamic_pointer_cast<IDispatch>(value.AsInterface()); }

// Follows member names from `object`, one property read per name, as a script's dotted path.
Variant Read(IDispatch& object, const std::vector<std::string>& path) {
  // The path must hold at least one name, since front() of an empty vector is undefined.
  Variant value = DispatchGet(object, path.front());
  for (size_t i = 1; i < path.size(); ++i) {
    auto next = AsDispatch(value);
    // The message names the step that gave no object, path[i - 1], not the one that could not be
    // read from it.
    if (!next) throw Exception("no object at " + path[i - 1]);
    value = DispatchGet(*next, path[i]);
  }
  return value;
}

// The result code of reading one member: the name's identifier, then a call that may be a read.
HRESULT ReadCode(IDispatch& object, const std::string& name, Variant* result = nullptr, std::vector<Variant> args = {}) {
  std::vector<TDispID> ids;
  // A failed look-up returns its own code. So DISP_E_UNKNOWNNAME in the tests below means the name
  // was refused, while E_FAIL means the name resolved and the read failed.
  if (HRESULT hr = object.GetIDsOfNames({name}, ids); Failed(hr)) return hr;
  Variant ignored;
  // The call gets a place for its result even when the caller wants only the code.
  return DispatchInvoke(object, ids[0], DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(args), result ? result : &ignored,
                        nullptr);
}

std::shared_ptr<IXMLDOMElement> Element(const std::string& xml) {
  auto document = CoFreeThreadedDOMDocument60::Create();
  // A fatal assertion cannot stand in a function that returns a value, so XML that fails to parse
  // is only recorded here and the caller goes on.
  EXPECT_TRUE(document->loadXML(xml)) << xml;
  return document->documentElement();
}

class TidewellContextTest : public testing::Test {
protected:
  // The root is one per process, so what another test loaded would still be there. Shutting down
  // first makes the next call build an empty one.
  void SetUp() override {
    TidewellContext::ShutDown();
    Context = TidewellContext::TidewellContext();
  }
  // The fixture's own pointer still holds the old root at this point; shutting down only makes the
  // next request get a new one.
  void TearDown() override { TidewellContext::ShutDown(); }
  std::shared_ptr<ITidewellContext> Context;
};

TEST_F(TidewellContextTest, AFreshRootIsEmptyAndNotUnderTheServer) {
  EXPECT_FALSE(Context->GetIsRunningUnderTidewell());
  EXPECT_EQ(Context->GetErrors(), "");
  EXPECT_FALSE(Context->GetAutoLoadVariables());
  EXPECT_EQ(Context->GetBuild()->GetChangesSet()->GetCount(), 0);
  EXPECT_EQ(Context->GetRepos()->GetCount(), 0);
  // An unknown name gives null and no exception.
  EXPECT_EQ(Context->GetVariables()->GetVariableByName("x"), nullptr);
  // Reads by a lower-case name, as a script might, and checks that the value is a real Boolean and
  // not a number.
  EXPECT_EQ(AutomationVarType(DispatchGet(*Context, "isrunningundertidewell")), VT_BOOL);
  EXPECT_FALSE(DispatchGet(*Context, "isrunningundertidewell").AsBoolean());
  EXPECT_EQ(Context, TidewellContext::TidewellContext()) << "one root per process";
  // Fills the root first, so that the empty state seen after the shut-down cannot simply be the
  // state it started in.
  ASSERT_TRUE(Context->LoadFromFile(Fixture("context.xml")));
  TidewellContext::ShutDown();
  auto next = TidewellContext::TidewellContext();
  // Context still holds the old root, so the new one cannot reuse its address and the comparison
  // means what it says.
  EXPECT_NE(next, Context);
  EXPECT_FALSE(next->GetIsRunningUnderTidewell()) << "after a shut-down the root is made anew, empty";
  EXPECT_EQ(next->GetBuild()->GetBuildNumber(), 0);
}

TEST_F(TidewellContextTest, TheFileFillsTheTreeNativeCodeReads) {
  ASSERT_TRUE(Context->LoadFromFile(Fixture("context.xml")));
  EXPECT_TRUE(Context->GetIsRunningUnderTidewell());
  EXPECT_EQ(Context->GetErrors(), "");
  EXPECT_TRUE(Context->GetAutoLoadVariables());
  // The flag is reachable through the private interface of the same object as well, and both must
  // agree.
  EXPECT_TRUE(std::dynamic_pointer_cast<ITidewellContextPrivate>(Context)->GetAutoLoadVariables());

  auto build = Context->GetBuild();
  EXPECT_EQ(build->GetID(), 77);
  EXPECT_EQ(build->GetBuildNumber(), 42);
  EXPECT_EQ(build->GetElasped(), 95);
  EXPECT_TRUE(build->GetHasNewChanges());
  EXPECT_EQ(build->GetPriority(), "high");
  EXPECT_EQ(build->GetStartedAt(), EncodeDateTime(2024, 3, 5, 14, 30, 15, 0));
  EXPECT_EQ(build->GetTimeOnQueue(), 0) << "not a number reads as 0";
  EXPECT_EQ(build->GetStartedBy(), "ann");
  EXPECT_EQ(build->GetWorkspacePath(), "/agents/a1/work");
  EXPECT_EQ(build->GetProject()->GetName(), "Kiln");
  EXPECT_EQ(build->GetProject()->GetSlug(), "kiln");

  auto sets = build->GetChangesSet();
  // Fatal, because the lines below dereference the sets at 0 and 1, and an index past the end
  // gives null.
  ASSERT_EQ(sets->GetCount(), 2);
  auto first = sets->GetChangeSets(0);
  EXPECT_EQ(first->GetRepoChangeSetID(), "r101");
  EXPECT_EQ(first->GetComment(), "Fix <the> build");
  EXPECT_TRUE(first->GetTriggeredBuild());
  EXPECT_EQ(first->GetCreated(), EncodeDateTime(2024, 3, 4, 9, 0, 0, 0));
  EXPECT_EQ(first->GetBranch()->GetDisplayName(), "Main line");
  EXPECT_EQ(first->GetRepository()->GetName(), "core");
  EXPECT_EQ(first->GetUser()->GetFullname(), "Ann A");
  EXPECT_EQ(first->GetUser()->GetSurname(), "A");
  ASSERT_EQ(first->GetFiles()->GetCount(), 2);
  auto file = first->GetFiles()->GetFiles(0);
  EXPECT_EQ(file->GetRelativePathToFile(), "src/a.pas");
  EXPECT_EQ(file->GetRepositoryPath(), "/trunk/src/a.pas");
  EXPECT_EQ(file->GetActionName(), "Modified");
  EXPECT_EQ(file->GetDate(), EncodeDateTime(2024, 3, 4, 8, 59, 30, 0));
  EXPECT_EQ(first->GetFiles()->GetFiles(1)->GetChangeSetID(), "") << "an absent element is an empty text";
  // With two files, index 2 is the first one past the end. Native code gets null there, whereas a
  // script's read of such an index fails with E_FAIL.
  EXPECT_EQ(first->GetFiles()->GetFiles(2), nullptr);
  EXPECT_EQ(first->GetIssues()->GetIssues(0)->GetUserFullname(), "Bob B");
  auto second = sets->GetChangeSets(1);
  EXPECT_EQ(second->GetComment(), "From the second spelling") << "an empty comment falls back on the misspelt element";
  EXPECT_FALSE(second->GetTriggeredBuild()) << "not a Boolean reads as false";
  // A user without a full name gives an empty text. The trigger files rely on this to fall back on
  // the plain name, as the last test shows.
  EXPECT_EQ(second->GetUser()->GetFullname(), "");

  EXPECT_EQ(Context->GetRepos()->GetRepo(0)->GetRepoType(), "git");
  auto properties = Context->GetAgentProperties();
  ASSERT_EQ(properties->GetCount(), 2);
  EXPECT_EQ(properties->GetAgentProperty(0)->GetNamespace(), "sys");
  // The value is the element's whole text, its children's included.
  EXPECT_EQ(properties->GetAgentProperty(0)->GetValue(), "OSsysfalse");
  EXPECT_EQ(properties->GetAgentProperty(1)->GetValue(), "cputruex64");
  // The flag is read from its own element, although its text also shows up as "true" in the middle
  // of the value above.
  EXPECT_TRUE(properties->GetAgentProperty(1)->GetIsUserSupplied());

  auto variables = Context->GetVariables();
  ASSERT_EQ(variables->GetCount(), 3);
  EXPECT_EQ(variables->GetVariable(0)->GetValue(), "a;b\r\nsay \"hi\"") << "escapes undone";
  // Two variables may share a name: both count towards the three and stay reachable by index,
  // while the look-up by name gives the later one.
  EXPECT_EQ(variables->GetVariableByName("PLAIN")->GetValue(), "second") << "a later name takes the index over";
  EXPECT_EQ(variables->GetVariable(1)->GetValue(), "x;y") << "a literal semicolon stays";
}

TEST_F(TidewellContextTest, ScriptsReachEveryMemberByItsLowerCaseName) {
  ASSERT_TRUE(Context->LoadFromFile(Fixture("context.xml")));
  struct Case {
    // Member names from the root down. A collection's item is a name too, such as "0" or, for
    // agent properties, the property's name in any case.
    std::vector<std::string> Path;
    // The exact automation type is part of what scripts rely on: the build's id is an integer, but
    // the project's id is a text.
    TVarType Type;
    // An empty text means that only the type is checked. The dates use this, as their text form is
    // not fixed here.
    std::string Text;
  } cases[] = {
      {{"Build", "BuildNumber"}, VT_I4, "42"},
      {{"build", "buildnumber"}, VT_I4, "42"},
      {{"BUILD", "BUILDNUMBER"}, VT_I4, "42"},
      {{"build", "id"}, VT_I4, "77"},
      // The misspelt names are the only ones.
      {{"build", "elasped"}, VT_I4, "95"},
      {{"build", "hasnewchnages"}, VT_BOOL, "True"},
      {{"build", "worlspacepath"}, VT_BSTR, "/agents/a1/work"},
      {{"build", "startedat"}, VT_DATE, ""},
      {{"build", "timeonqueue"}, VT_I4, "0"},
      {{"build", "startedby"}, VT_BSTR, "ann"},
      {{"build", "priority"}, VT_BSTR, "high"},
      {{"build", "project", "id"}, VT_BSTR, "p1"},
      {{"build", "changesets", "count"}, VT_I4, "2"},
      {{"build", "changesets", "0", "repochangesetid"}, VT_BSTR, "r101"},
      {{"build", "changesets", "1", "comment"}, VT_BSTR, "From the second spelling"},
      {{"build", "changesets", "0", "created"}, VT_DATE, ""},
      {{"build", "changesets", "0", "triggeredbuild"}, VT_BOOL, "True"},
      {{"build", "changesets", "0", "repository", "name"}, VT_BSTR, "core"},
      {{"build", "changesets", "0", "branch", "branchname"}, VT_BSTR, "main"},
      {{"build", "changesets", "0", "branch", "displayname"}, VT_BSTR, "Main line"},
      {{"build", "changesets", "0", "files", "1", "relativepathtofile"}, VT_BSTR, "src/b.pas"},
      {{"build", "changesets", "0", "files", "0", "actionname"}, VT_BSTR, "Modified"},
      {{"build", "changesets", "0", "files", "0", "date"}, VT_DATE, ""},
      {{"build", "changesets", "0", "issues", "0", "userfullname"}, VT_BSTR, "Bob B"},
      {{"build", "changesets", "0", "issues", "0", "params"}, VT_BSTR, "x=1"},
      {{"repos", "0", "repotype"}, VT_BSTR, "git"},
      {{"repos", "0", "branchdisplayname"}, VT_BSTR, "Main line"},
      {{"agentproperties", "count"}, VT_I4, "2"},
      {{"agentproperties", "Cpu", "value"}, VT_BSTR, "cputruex64"},
      {{"agentproperties", "os", "isusersupplied"}, VT_BOOL, "False"},
      {{"isrunningundertidewell"}, VT_BOOL, "True"},
  };
  for (const auto& c : cases) {
    std::string path;
    // Builds a label such as ".build.project.id" for the failure messages.
    for (const auto& name : c.Path) path += "." + name;
    Variant value;
    // Read throws when a step gives no object, and the fatal form stops the test there with the
    // path in the message.
    ASSERT_NO_THROW(value = Read(*Context, c.Path)) << path;
    EXPECT_EQ(AutomationVarType(value), c.Type) << path;
    if (!c.Text.empty()) {
      EXPECT_EQ(VarToStr(value), c.Text) << path;
    }
  }
  // Makes up for the skipped text of the start date: its number must be the same date and time
  // that native code reads.
  EXPECT_EQ(Read(*Context, {"build", "startedat"}).AsDouble(), EncodeDateTime(2024, 3, 5, 14, 30, 15, 0));

  auto build = AsDispatch(DispatchGet(*Context, "build"));
  // Every member of a plain object is read, never called.
  for (auto& [object, name] : std::vector<std::pair<std::shared_ptr<IDispatch>, std::string>>{
           {std::dynamic_pointer_cast<IDispatch>(Context), "Build"}, {build, "version"}, {build, "StartedAt"}}) {
    std::vector<TDispID> ids;
    ASSERT_EQ(object->GetIDsOfNames({name}, ids), S_OK) << name;
    // An engine uses the kind to tell a property from a method, so a member reported as a method
    // could be called where a script only reads it.
    EXPECT_EQ(object->GetMemberKind(ids[0]), TDispMemberKind::dmkProperty) << name;
  }
  for (const char* name : {"elapsed", "hasnewchanges", "workspacepath", "changesset"})
    EXPECT_EQ(ReadCode(*build, name), DISP_E_UNKNOWNNAME) << name;
  // The variables, the error text and the auto-load flag are for native code only.
  for (const char* name : {"variables", "errors", "autoloadvariables"})
    EXPECT_EQ(ReadCode(*Context, name), DISP_E_UNKNOWNNAME) << name;
  // A call with arguments answers the same as a read.
  Variant number;
  // The two arguments are ignored, not refused: the answer is S_OK and the same 42 as without
  // them.
  EXPECT_EQ(ReadCode(*build, "buildnumber", &number, {Variant(1), Variant("x")}), S_OK);
  EXPECT_EQ(number.AsInteger(), 42);
}

TEST_F(TidewellContextTest, TheVersionTextGivesBothNumberings) {
  struct Case {
    std::string Version;
    // In the order major, minor, third, fourth. Missing parts and parts that are not numbers are
    // 0, but a text of five parts gives four zeros and is not cut to its first four.
    int Numbers[4];
  } cases[] = {
      {"1.2.3.4", {1, 2, 3, 4}},
      {"7.5", {7, 5, 0, 0}},
      {"12", {12, 0, 0, 0}},
      {"1.2.3.4.5", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
      {"x.2.y", {0, 2, 0, 0}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Context->LoadFromElement(Element("<context context-major-version='2'><build><version>" + c.Version +
                                                 "</version><started-at>2024-01-01 00:00:00</started-at></build></context>")));
    const std::vector<std::string> dotNet[] = {{"major"}, {"minor"}, {"build"}, {"revision"}};
    const std::vector<std::string> windows[] = {{"major"}, {"minor"}, {"release"}, {"build"}};
    auto version = AsDispatch(Read(*Context, {"build", "version"}));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Read(*version, {"dotnet", dotNet[i][0]}).AsInteger(), c.Numbers[i]) << c.Version << " " << dotNet[i][0];
      EXPECT_EQ(Read(*version, {"Windows", windows[i][0]}).AsInteger(), c.Numbers[i]) << c.Version << " " << windows[i][0];
    }
    // Checks natively the places where the naming differs: the fourth number is the revision in
    // one and the third is the release in the other.
    auto native = Context->GetBuild()->GetVersion();
    EXPECT_EQ(native->GetDotNet()->GetRevision(), c.Numbers[3]) << c.Version;
    EXPECT_EQ(native->GetWindows()->GetRelease(), c.Numbers[2]) << c.Version;
  }
}

// An index name is 0 <= n <= INT32_MAX - 500; any other integer is a bad index that reads as
// E_FAIL, never another member ("-299" would be 500 - 299 = "count") nor a read out of range.
TEST_F(TidewellContextTest, CollectionsTakeOnlyIndexesInRange) {
  ASSERT_TRUE(Context->LoadFromFile(Fixture("context.xml")));
  // This collection holds two change sets, so "0" and "1" are good, and "2" is a well-formed index
  // with nothing behind it.
  auto sets = AsDispatch(Read(*Context, {"build", "changesets"}));
  struct Case {
    std::string Name;
    // The code of a read: E_FAIL for any integer without an item, DISP_E_UNKNOWNNAME for a text
    // that is neither an integer nor a member.
    HRESULT Code;
    TDispMemberKind Kind;
  } cases[] = {
      {"count", S_OK, TDispMemberKind::dmkProperty},
      {"COUNT", S_OK, TDispMemberKind::dmkProperty},
      {"0", S_OK, TDispMemberKind::dmkProperty},
      {"1", S_OK, TDispMemberKind::dmkProperty},
      {"2", E_FAIL, TDispMemberKind::dmkProperty},
      {"-1", E_FAIL, TDispMemberKind::dmkProperty},
      {"-299", E_FAIL, TDispMemberKind::dmkProperty},
      {"-500", E_FAIL, TDispMemberKind::dmkProperty},
      {"2147483147", E_FAIL, TDispMemberKind::dmkProperty},
      {"2147483148", E_FAIL, TDispMemberKind::dmkProperty},
      {"99999999999999999999", E_FAIL, TDispMemberKind::dmkProperty},
      {"1x", DISP_E_UNKNOWNNAME, TDispMemberKind::dmkUnknown},
      {"", DISP_E_UNKNOWNNAME, TDispMemberKind::dmkUnknown},
      {"-", DISP_E_UNKNOWNNAME, TDispMemberKind::dmkUnknown},
      {"item", DISP_E_UNKNOWNNAME, TDispMemberKind::dmkUnknown},
  };
  std::vector<TDispID> countID;
  ASSERT_EQ(sets->GetIDsOfNames({"count"}, countID), S_OK);
  for (const auto& c : cases) {
    Variant value;
    EXPECT_EQ(ReadCode(*sets, c.Name, &value), c.Code) << c.Name;
    std::vector<TDispID> ids;
    // The result is ignored because some names are meant to fail. The next line reads ids[0] even
    // then, so a failed look-up must still leave one identifier in the vector.
    sets->GetIDsOfNames({c.Name}, ids);
    EXPECT_EQ(sets->GetMemberKind(ids[0]), c.Kind) << c.Name;
    // No index, good or bad, may get the identifier of "count", or a script asking for an item
    // would silently get the number of items.
    if (c.Code != S_OK || c.Name == "0" || c.Name == "1") {
      EXPECT_NE(ids[0], countID[0]) << c.Name;
    }
  }
  std::vector<TDispID> ids;
  ASSERT_EQ(sets->GetIDsOfNames({"2147483147"}, ids), S_OK);
  // An index is moved up by 500 to make its identifier: 2147483147 + 500 is 2147483647, the
  // largest 32-bit integer. One more would overflow, which is why 2147483148 counts as a bad
  // index.
  EXPECT_EQ(ids[0], INT32_MAX) << "the largest index still has an identifier of its own";
}

TEST_F(TidewellContextTest, VariablesAreFoundByNameAndNothingIsWritable) {
  ASSERT_TRUE(Context->LoadFromFile(Fixture("context.xml")));
  // The variables are not offered to scripts from the root; the collection itself answers
  // as any dispatch object does.
  auto variables = std::dynamic_pointer_cast<IDispatch>(Context->GetVariables());
  ASSERT_TRUE(variables);
  EXPECT_EQ(VarToStr(Read(*AsDispatch(DispatchCall(*variables, "GetVariableByName", {Variant("GREETING")})), {"value"})),
            "a;b\r\nsay \"hi\"");
  Variant missing = DispatchCall(*variables, "getvariablebyname", {Variant("nope")});
  EXPECT_EQ(AutomationVarType(missing), VT_DISPATCH) << "an empty dispatch value, not an error";
  // The variant is typed as an object but holds a null pointer, so a script can test the result
  // for having no object.
  EXPECT_EQ(missing.AsInterface(), nullptr);
  // The name itself resolves; it is the call without an argument that fails.
  EXPECT_EQ(ReadCode(*variables, "getvariablebyname"), E_FAIL) << "the name is the one argument it takes";
  std::vector<TDispID> ids;
  ASSERT_EQ(variables->GetIDsOfNames({"getvariablebyname"}, ids), S_OK);
  EXPECT_EQ(variables->GetMemberKind(ids[0]), TDispMemberKind::dmkMethod);
  // Items are reached by index here as in the other collections, beside the look-up by name.
  EXPECT_EQ(VarToStr(Read(*variables, {"2", "name"})), "PLAIN");

  // Every member is read-only.
  auto build = AsDispatch(DispatchGet(*Context, "build"));
  for (auto& [object, name] : std::vector<std::pair<std::shared_ptr<IDispatch>, std::string>>{
           {build, "buildnumber"}, {variables, "count"}, {variables, "0"}, {std::dynamic_pointer_cast<IDispatch>(Context), "build"}}) {
    ASSERT_EQ(object->GetIDsOfNames({name}, ids), S_OK) << name;
    // The name must resolve first, so that E_FAIL comes from the refused write and not from an
    // unknown member.
    EXPECT_EQ(DispatchInvoke(*object, ids[0], DISPATCH_PROPERTYPUT, {Variant(1)}, nullptr, nullptr), E_FAIL) << name;
  }
  // The refused write must also have left the value as it was.
  EXPECT_EQ(Context->GetBuild()->GetBuildNumber(), 42);
}

TEST_F(TidewellContextTest, TheFileIsTakenOrRefusedByItsMajorVersion) {
  struct Case {
    std::string File;
    // What LoadFromFile returns: whether the file could be read and parsed. It is true even for a
    // file whose version is refused, so callers have to look at the running flag or the errors to
    // know more.
    bool Loaded;
    // The state after both loads. A refused version turns it off, while a file that cannot be read
    // or parsed leaves it on from the first load.
    bool Running;
    std::string Errors;
    int BuildNumber; // after a first load of context.xml
  } cases[] = {
      {"major-2.0.xml", true, false, "Expected Tidewell Context version [2] but file is version [2.0].", 42},
      {"no-major.xml", true, false, "Unknown contextVersion - possibly a tidewell/kilnworth version mismatch", 42},
      // Kept as the server's readers have it: another root is accepted, unread.
      {"other-root.xml", true, true, "", 42},
      {"not-well-formed.xml", false, true, "", 42},
      {"missing.xml", false, true, "", 42},
      {"second.xml", true, true, "", 43},
  };
  for (const auto& c : cases) {
    // Each case needs a new root because error texts outlive later loads and would show up in the
    // next case.
    TidewellContext::ShutDown();
    Context = TidewellContext::TidewellContext();
    // Gives the second load something to keep or replace: 42 afterwards means that its build was
    // not taken, 43 that it was.
    ASSERT_TRUE(Context->LoadFromFile(Fixture("context.xml")));
    EXPECT_EQ(Context->LoadFromFile(Fixture(c.File)), c.Loaded) << c.File;
    EXPECT_EQ(Context->GetIsRunningUnderTidewell(), c.Running) << c.File;
    // Scripts must see the same state as native code.
    EXPECT_EQ(DispatchGet(*Context, "IsRunningUnderTidewell").AsBoolean(), c.Running) << c.File;
    EXPECT_EQ(Context->GetErrors(), c.Errors) << c.File;
    EXPECT_EQ(Context->GetBuild()->GetBuildNumber(), c.BuildNumber) << c.File;
    EXPECT_EQ(Context->GetVariables()->GetCount(), 3) << c.File << ": a file without variables keeps them";
  }
  // The later build's change sets replace the earlier ones, never mix with them.
  auto sets = Context->GetBuild()->GetChangesSet();
  // Works on the root left by the last case, so "second.xml" has to stay at the end of the table.
  // One set, where context.xml had two, shows that the old ones were dropped.
  ASSERT_EQ(sets->GetCount(), 1);
  EXPECT_EQ(sets->GetChangeSets(0)->GetRepoChangeSetID(), "r200");

  // A refused file only clears the name; the error stays after a later good load.
  TidewellContext::ShutDown();
  Context = TidewellContext::TidewellContext();
  // On a root that never loaded anything, the flag stays off; with a good load before it, the same
  // missing file leaves it on, as in the table above.
  EXPECT_FALSE(Context->LoadFromFile(Fixture("missing.xml")));
  EXPECT_FALSE(Context->GetIsRunningUnderTidewell());
  // True although the version is refused: this load puts the error text in place for the check at
  // the end.
  ASSERT_TRUE(Context->LoadFromFile(Fixture("major-2.0.xml")));
  ASSERT_TRUE(Context->LoadFromFile(Fixture("second.xml")));
  EXPECT_TRUE(Context->GetIsRunningUnderTidewell());
  // An error text therefore does not mean that the latest load failed; here the flag is on and the
  // text is still there.
  EXPECT_EQ(Context->GetErrors(), "Expected Tidewell Context version [2] but file is version [2.0].");
}

TEST_F(TidewellContextTest, MajorAndMinorVersionsOfTheRootElement) {
  struct Case {
    std::string Attributes;
    // Unlike LoadFromFile, LoadFromElement reports a refused version by returning false.
    bool Loaded;
    std::string Errors;
  } cases[] = {
      {"context-major-version='3'", false, "Expected Tidewell Context version [2] but file is version [3]."},
      {"context-major-version=' 2'", false, "Expected Tidewell Context version [2] but file is version [ 2]."},
      {"", false, "Unknown contextVersion - possibly a tidewell/kilnworth version mismatch"},
      {"context-major-version='2' context-minor-version='11'", true, ""},
      {"context-major-version='2' context-minor-version='word'", true, ""},
      {"context-major-version='2' context-minor-version=''", true, ""},
      {"context-major-version='2' context-minor-version='10'", true, ""},
  };
  // The major version is compared as text, with no trimming or conversion, so " 2" is refused just
  // as "2.0" is for a file. The minor version never refuses a load, be it higher, empty or a word.
  for (const auto& c : cases) {
    TidewellContext::ShutDown();
    Context = TidewellContext::TidewellContext();
    EXPECT_EQ(Context->LoadFromElement(Element("<context " + c.Attributes +
                                               "><build><build-number>8</build-number><started-at>2024-01-01 "
                                               "00:00:00</started-at></build></context>")),
              c.Loaded)
        << c.Attributes;
    EXPECT_EQ(Context->GetErrors(), c.Errors) << c.Attributes;
    // A refused element is not read at all: the build number stays at the 0 of a new root, not the
    // 8 in the XML.
    EXPECT_EQ(Context->GetBuild()->GetBuildNumber(), c.Loaded ? 8 : 0) << c.Attributes;
  }
  // A null element is refused by the return value and does not raise.
  EXPECT_FALSE(Context->LoadFromElement(nullptr));
}

// What a failing load read stays, the file name included (kept as the server's readers have it).
TEST_F(TidewellContextTest, AnErrorInTheContentEndsTheLoadWhereItStands) {
  try {
    // Unlike a bad version or a missing file, bad content leaves the load as an exception, so a
    // caller has to handle both ways of failing.
    Context->LoadFromFile(Fixture("nameless-variable.xml"));
    ADD_FAILURE() << "a variable without a name raises";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "name attribute missing from variable");
  }
  // The root counts as running although the load did not finish, so the flag alone does not prove
  // a complete tree.
  EXPECT_TRUE(Context->GetIsRunningUnderTidewell());
  EXPECT_EQ(Context->GetBuild()->GetBuildNumber(), 5);
  // The variable before the nameless one was already added and is kept, with its entry for the
  // look-up by name.
  ASSERT_EQ(Context->GetVariables()->GetCount(), 1);
  EXPECT_EQ(Context->GetVariables()->GetVariableByName("first")->GetValue(), "1");
  EXPECT_TRUE(Context->GetAutoLoadVariables());

  // An opening that leaves the change set and all around it open; each user adds its own content
  // and the closing tags. Both dates are valid, so an error can only come from what is added.
  const std::string changeSet = "<context context-major-version='2'><build><started-at>2024-01-01 00:00:00</started-at>"
                                "<changesets><changeset><created>2024-01-01 00:00:00</created>";
  // The last case cuts the opening before "<created>" and so has no creation date either. The
  // error is still the one about the comment, which shows that the comment is read before the
  // date.
  struct Case {
    std::string Xml;
    std::string ErrorClass;
    std::string Message;
  } cases[] = {
      {"<context context-major-version='2'><build><build-number>3</build-number></build></context>", "EConvertError",
       "'' is not a valid date and time"},
      {"<context context-major-version='2'><build><started-at>2024-13-01 00:00:00</started-at></build></context>",
       "EConvertError", "'2024-13-01 00:00:00' is not a valid date and time"},
      {"<context context-major-version='2'><build><started-at>05/03/2024 10:00</started-at></build></context>",
       "EConvertError", "'05/03/2024 10:00' is not a valid date and time"},
      {changeSet + "<files><file><name>a</name></file></files></changeset></changesets></build></context>", "EConvertError",
       "'' is not a valid date and time"},
      {changeSet.substr(0, changeSet.find("<created>")) + "<comment>plain text</comment></changeset></changesets></build></context>",
       "EIntfCastError", "Interface not supported"},
  };
  // The cases run on the root that the failed load above left half filled; each must raise its own
  // error whatever was read before.
  for (const auto& c : cases) {
    try {
      Context->LoadFromElement(Element(c.Xml));
      // Reached only when the load did not raise, and then shows the XML that should have.
      ADD_FAILURE() << c.Xml;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.ClassName()), c.ErrorClass) << c.Xml;
      EXPECT_EQ(e.Message(), c.Message) << c.Xml;
    }
  }
  // A comment element without any child is an empty comment.
  ASSERT_TRUE(Context->LoadFromElement(Element(changeSet + "<comment/></changeset></changesets></build></context>")));
  EXPECT_EQ(Context->GetBuild()->GetChangesSet()->GetChangeSets(0)->GetComment(), "");
}

TEST_F(TidewellContextTest, TheTriggerFilesAreTheChangedFilesOfTheChangeSets) {
  ASSERT_TRUE(Context->LoadFromFile(Fixture("context.xml")));
  TKWTriggerFiles list;
  // An entry from before the load, to show that loading replaces the list: three entries follow,
  // not four.
  list.Add("stale", "", "", "", "");
  ASSERT_TRUE(list.LoadFromTidewellContext(Context));
  // Two files from the first change set and one from the second, in the order of the sets and of
  // the files within them.
  ASSERT_EQ(list.GetCount(), 3);
  // File, action, user (the full name, else the name) and comment; the version is the change set's.
  EXPECT_EQ(list.GetItem(0)->ToString(), "src/a.pas|Modified|Ann A|Fix <the> build");
  // The version is not part of the entry's text, so it is checked on its own.
  EXPECT_EQ(list.GetItem(0)->GetVersion(), "r101");
  EXPECT_EQ(list.GetItem(1)->ToString(), "src/b.pas|Added|Ann A|Fix <the> build");
  // This user has no full name, so the plain name "carl" is used. The comment is the one that came
  // from the misspelt element.
  EXPECT_EQ(list.GetItem(2)->ToString(), "doc/c.txt|Deleted|carl|From the second spelling");
  EXPECT_EQ(list.GetItem(2)->GetVersion(), "r102");
}

} // namespace
