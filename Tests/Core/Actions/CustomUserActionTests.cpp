// The user action base: binding to a definition, the stored values (their types, encryption,
// unbound and unreadable values kept), the formatted description and the time-out.
#include <gtest/gtest.h>

#include "CustomActionTestSupport.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.UserActionInfo.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"

using namespace Orvel;
using KWCustomTest::CustomActionTest;

namespace {

// One WriteProperty call, copied by value so that it can be checked after the action has moved on.
struct TWritten {
  std::string Name;
  TCustomPropType Type;
  std::string Text;
};

// Stands in for a project writer: it keeps each call in the order made, with repeated names as
// separate entries. WriteProperties hands it names and texts just as a file format would get them,
// so encrypted values arrive as cipher text.
class TRecordingWriter : public virtual ICustomPropertyWriter {
public:
  void WriteProperty(const std::string& name, TCustomPropType type, const std::string& value) override {
    Written.push_back({name, type, value});
  }
  // Matches the exact case and returns the first entry of that name, or null when the name was
  // never written. The pointer leads into Written, so a further WriteProperty may leave it
  // dangling.
  const TWritten* Find(const std::string& name) const {
    for (const auto& w : Written)
      if (w.Name == name) return &w;
    return nullptr;
  }
  std::vector<TWritten> Written;
};

class UserActionTest : public CustomActionTest {
protected:
  // One package with a standard and a program-running definition of the same properties.
  void SetUp() override {
    // The base goes first, because the package helpers, the folder and the services used below
    // come from it.
    CustomActionTest::SetUp();
    auto package = Package("Props", {"Standard", "Program"});
    for (int i = 0; i < 2; ++i) {
      auto def = package->GetAction(i);
      if (i == 1) def->SetBaseType(ExecuteProgramAction);
      // The order of these calls fixes the store's indexes: Verbose 0, Secret 1, Target 2, Enabled
      // 3. Tests read Item(0) and expect a count of 4, so a property added here changes them too.
      def->NewProperty("Verbose", TCustomPropertyType::ptBoolean, false)->SetDefaultValue("False");
      def->NewProperty("Secret", TCustomPropertyType::ptString, false)->SetEncrypted(true);
      def->NewProperty("Target", TCustomPropertyType::ptString, false);
      // Beside the action's own "Enabled", which late binding must still reach.
      def->NewProperty("Enabled", TCustomPropertyType::ptString, false)->SetDefaultValue("store");
      auto ev = def->NewEvent("OnStamp");
      // The one parameter declared by the definition. Binding puts two of its own before it, so
      // Label ends up at index 2 of the bound script.
      ev->AddParameter("Label", ptInOut);
      // {Name} inserts a value and {?Name:yes:no?} picks a text by it; the last part may be
      // missing. With Verbose False and Target empty this gives "Build " + "" + " quietly" + "" +
      // " []", hence the two spaces expected in "Build  quietly []".
      def->SetDescriptionFormat("Build {Target}{?Verbose: loudly: quietly?}{?Target:!?} [{Secret}]");
    }
    StandardID = package->GetAction(0)->GetActionID();
    ProgramID = package->GetAction(1)->GetActionID();
    const std::string file = Save(package, "props.kwap");
    // The package goes through a file because actions find their definition by ID in the services,
    // not in the object built here. The reload test later rewrites this same file.
    Services()->LoadActionPackages(Folder.Path(), false, true, file);
  }
  // Setting the type ID is what binds the action and fills its store. An ID without a definition
  // does not raise: the action comes back with GetIsValid false.
  std::shared_ptr<TKWScriptBasedAction> Bound(const std::string& id) {
    auto action = MakeObject<TKWScriptBasedAction>();
    action->SetActionTypeID(id);
    return action;
  }
  std::string StandardID, ProgramID;
};

} // namespace

TEST_F(UserActionTest, BindingBuildsTheStoreFromTheDefinition) {
  auto action = Bound(StandardID);
  ASSERT_TRUE(action->GetIsValid());
  auto store = action->GetPropertyStore();
  ASSERT_EQ(store->Count(), 4);
  EXPECT_EQ(store->Item(0)->TypeCode(), 3);
  // The definition says "Verbose"; the lower-case name shows that the store looks names up without
  // regard to case.
  EXPECT_EQ(store->ItemByName("verbose")->GetValueAsText(), "False");
  EXPECT_TRUE(store->ItemByName("Secret")->GetEncrypted());
  EXPECT_EQ(action->InternalGetActionName(), "Standard");
}

// Actions of one definition share its properties' names, attributes and defaults: what one of
// them changes stays its own, and later bindings follow the definition as it is then.
TEST_F(UserActionTest, ActionsOfOneDefinitionKeepTheirOwnValuesAndAttributes) {
  // Lists what an action would save as Name=Text, in the order of the definition. Secret is left
  // out so that the lists compare plain texts alone.
  auto written = [](TKWScriptBasedAction& action) {
    TRecordingWriter writer;
    action.WriteProperties(writer);
    std::vector<std::string> lines;
    for (const auto& w : writer.Written)
      if (w.Name != "Secret") lines.push_back(w.Name + "=" + w.Text);
    return lines;
  };
  const std::vector<std::string> defaults = {"Verbose=False", "Target=", "Enabled=store"};
  auto changed = Bound(StandardID), kept = Bound(StandardID);
  auto store = changed->GetPropertyStore();
  store->ItemByName("Target")->SetValueAsText("app");
  store->ItemByName("Verbose")->SetValueAsText("True");
  store->ItemByName("Enabled")->SetValueAsText("store"); // the default again
  store->ItemByName("Target")->SetIsHidden(true);
  store->ItemByName("Target")->SetDescription("changed here");
  store->ItemByName("Secret")->SetEncrypted(false);
  // One action was bound before the other's changes and one is bound after them. Checking both
  // shows that a change reaches neither an existing action nor the definition that new ones are
  // built from.
  for (auto& action : {kept, Bound(StandardID)}) {
    auto other = action->GetPropertyStore();
    EXPECT_EQ(written(*action), defaults);
    EXPECT_FALSE(other->ItemByName("Target")->GetIsHidden());
    EXPECT_EQ(other->ItemByName("Target")->GetDescription(), "");
    EXPECT_TRUE(other->ItemByName("Secret")->GetEncrypted());
  }
  // Enabled was set to its own default and is still written: a value equal to the default is not
  // skipped when saving.
  EXPECT_EQ(written(*changed), (std::vector<std::string>{"Verbose=True", "Target=app", "Enabled=store"}));
  EXPECT_EQ(changed->GetFormattedDescription(), "Build app loudly! []");
  // Verbose is False and Target empty by default, so the quiet branch is taken and the "!" section
  // disappears.
  EXPECT_EQ(kept->GetFormattedDescription(), "Build  quietly []");

  // From here the definition itself changes, in the object the services hold. Actions bound
  // afterwards see the new default and the hidden flag; the one bound earlier keeps the values and
  // attributes it started with.
  auto def = Services()->FindActionDef(StandardID);
  def->FindProperty("Target")->SetDefaultValue("later");
  def->FindProperty("Verbose")->SetIsHidden(true);
  auto later = Bound(StandardID);
  EXPECT_EQ(later->GetPropertyStore()->ItemByName("Target")->GetValueAsText(), "later");
  EXPECT_TRUE(later->GetPropertyStore()->ItemByName("Verbose")->GetIsHidden());
  EXPECT_EQ(kept->GetPropertyStore()->ItemByName("Target")->GetValueAsText(), "") << "bound before the change";
  EXPECT_FALSE(kept->GetPropertyStore()->ItemByName("Verbose")->GetIsHidden());
}

TEST_F(UserActionTest, StoredValuesKeepTheirTextEncryptionAndDropUnknownNames) {
  auto action = Bound(StandardID);
  action->UpdateProperty("verbose", "True");
  // UpdateProperty takes a value in its stored form, so a secret must be passed encrypted.
  // SetValueAsText on the store's item takes the plain text instead.
  action->UpdateProperty("Secret", action->EncryptString("hunter2"));
  // A bound action accepts just the names of its definition, which is how a reader knows to drop a
  // value. An unbound one answers true for unknown names.
  EXPECT_FALSE(action->HasProperty("Gone"));
  EXPECT_EQ(action->GetPropertyStore()->ItemByName("Secret")->GetValueAsText(), "hunter2");

  TRecordingWriter writer;
  action->WriteProperties(writer);
  ASSERT_NE(writer.Find("Verbose"), nullptr);
  // A Boolean goes with the string type, so that its text reads back as it was.
  EXPECT_EQ(writer.Find("Verbose")->Type, ptString);
  EXPECT_EQ(writer.Find("Verbose")->Text, "True");
  ASSERT_NE(writer.Find("Secret"), nullptr);
  // The written text must differ from the plain one and still decrypt to it; either check alone
  // would miss a value lost or left in clear.
  EXPECT_NE(writer.Find("Secret")->Text, "hunter2");
  EXPECT_EQ(action->DecryptString(writer.Find("Secret")->Text), "hunter2");

  auto reread = Bound(StandardID);
  // Feeds the written texts back as a reader would, cipher text included. The names are lowered to
  // show that reading does not depend on their case.
  for (const auto& w : writer.Written) reread->UpdateProperty(LowerCase(w.Name), w.Text);
  EXPECT_EQ(reread->GetPropertyStore()->ItemByName("Verbose")->GetValueAsText(), "True");
  EXPECT_EQ(reread->GetPropertyStore()->ItemByName("Secret")->GetValueAsText(), "hunter2");
}

TEST_F(UserActionTest, AnUnreadableSecretIsReportedAndWrittenBackAsStored) {
  auto action = Bound(StandardID);
  const std::string stored = "not-a-cipher-text";
  // The call raises, yet the text must already be kept by then: the writer below gets it back
  // unchanged. Otherwise, saving a project with a secret that cannot be read here would destroy
  // it.
  EXPECT_THROW(action->UpdateProperty("Secret", stored), Exception);
  TRecordingWriter writer;
  action->WriteProperties(writer);
  EXPECT_EQ(writer.Find("Secret")->Text, stored);
  // A value set anew is encrypted again.
  action->GetPropertyStore()->ItemByName("Secret")->SetValueAsText("fresh");
  // A new writer is needed, because Find returns the first match and the earlier one already holds
  // a Secret entry.
  TRecordingWriter second;
  action->WriteProperties(second);
  EXPECT_EQ(action->DecryptString(second.Find("Secret")->Text), "fresh");
}

TEST_F(UserActionTest, AnUnboundActionKeepsItsTypeAndValues) {
  auto action = Bound("{00000000-0000-0000-0000-00000000BEEF}");
  EXPECT_FALSE(action->GetIsValid());
  EXPECT_EQ(action->GetActionTypeID(), "{00000000-0000-0000-0000-00000000BEEF}");
  // Without a definition there is no name to take, so the name stored with the action is what
  // InternalGetActionName answers.
  action->SetCustomActionName("Old Name");
  // An unbound action claims to have any property it is asked for. A reader therefore hands over
  // all the values, and they are written back when the project is saved without the definition
  // installed.
  ASSERT_TRUE(action->HasProperty("anything"));
  action->UpdateProperty("anything", "kept");
  TRecordingWriter writer;
  action->WriteProperties(writer);
  ASSERT_EQ(writer.Written.size(), 1u);
  EXPECT_EQ(writer.Written[0].Text, "kept");
  EXPECT_EQ(action->InternalGetActionName(), "Old Name");
  // Running an unbound action fails by its result rather than by an exception.
  EXPECT_FALSE(action->Execute());
}

TEST_F(UserActionTest, DescriptionSectionsFollowTheProperties) {
  auto action = Bound(StandardID);
  auto store = action->GetPropertyStore();
  // Set on purpose to a value that is not empty: the brackets must stay empty because the property
  // is encrypted, not because there is nothing to show.
  store->ItemByName("Secret")->SetValueAsText("hidden");
  const struct {
    const char* Verbose;
    const char* Target;
    const char* Expected;
  } cases[] = {
      {"True", "app", "Build app loudly! []"},
      {"False", "app", "Build app quietly! []"},
      {"False", "", "Build  quietly []"},
  };
  // One action serves all the cases, so the description must be built from the current values each
  // time and not kept from an earlier call.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    store->ItemByName("Verbose")->SetValueAsText(c.Verbose);
    store->ItemByName("Target")->SetValueAsText(c.Target);
    EXPECT_EQ(action->GetFormattedDescription(), c.Expected);
  }
}

TEST_F(UserActionTest, TimeOutOnlyForProgramRunningDefinitions) {
  auto program = Bound(ProgramID);
  program->SetEnableTimeout(true);
  EXPECT_TRUE(program->GetEnableTimeout());
  // No length was set, so this is the default: 120000 ms, two minutes.
  EXPECT_EQ(program->TimeoutMilliseconds(), 120000u);
  // A length of zero gives 0 ms even though the time-out is still enabled.
  program->SetTimeoutLength(0);
  EXPECT_EQ(program->TimeoutMilliseconds(), 0u);

  auto standard = Bound(StandardID);
  // The setter is accepted without an error, but a definition that runs no program keeps reading
  // false and 0 ms.
  standard->SetEnableTimeout(true);
  EXPECT_FALSE(standard->GetEnableTimeout());
  EXPECT_EQ(standard->TimeoutMilliseconds(), 0u);
  TStringList hidden;
  standard->GetHiddenProperties(hidden);
  // IndexOf is negative for a missing name. The position is left open, as the list may hold other
  // names.
  EXPECT_GE(hidden.IndexOf("TerminateOnTimeout"), 0);
}

TEST_F(UserActionTest, LateBindingReachesTheActionAndTheStore) {
  auto action = Bound(StandardID);
  // The wrapper gets a raw pointer, so the action has to outlive it. Here the action is declared
  // first and thus destroyed last.
  auto info = std::make_shared<TKWUserActionInfo>(action.get(), action->GetPropertyStore());
  IDispatch& disp = *info;
  // Returns the dispatch ID, or the failure code in its place. Failure codes are negative, so they
  // cannot be mistaken for a store index or for one of the fixed IDs.
  auto id = [&](const std::string& name) {
    std::vector<TDispID> ids(1);
    const HRESULT hr = disp.GetIDsOfNames({name}, ids);
    return Succeeded(hr) ? ids[0] : hr;
  };
  // The action's own members have fixed IDs and are matched before the store, whatever the case of
  // the name. Enabled exists in both and must give 999, not its store index 3; Target exists in
  // the store alone and gives its index, 2.
  EXPECT_EQ(id("ENABLED"), 999);
  EXPECT_EQ(id("IgnoreFailure"), 998);
  EXPECT_EQ(id("description"), 997);
  EXPECT_EQ(id("Target"), action->GetPropertyStore()->IndexOf("Target"));
  EXPECT_EQ(id("Missing"), DISP_E_UNKNOWNNAME);

  // Set to true first, so that the false read afterwards can come from nothing but the late-bound
  // put.
  action->SetEnabled(true);
  DispatchPut(disp, "ENABLED", Variant(false));
  EXPECT_FALSE(action->GetEnabled()) << "the action's flag, not the store's Enabled";
  EXPECT_EQ(action->GetPropertyStore()->ItemByName("Enabled")->GetValueAsText(), "store");
  DispatchPut(disp, "Description", Variant("Renamed"));
  EXPECT_EQ(action->GetDescription(), "Renamed");
  DispatchPut(disp, "target", Variant("app"));
  EXPECT_EQ(VarToStr(DispatchGet(disp, "Target")), "app");

  TDispParams none;
  Variant result;
  // A store property can be read and set but not called: asking for it as a method gives
  // E_NOTIMPL, while an ID that belongs to nothing gives DISP_E_MEMBERNOTFOUND.
  EXPECT_EQ(disp.Invoke(id("Target"), DISPATCH_METHOD, none, &result, nullptr), E_NOTIMPL);
  EXPECT_EQ(disp.Invoke(DISPID_UNKNOWN, DISPATCH_PROPERTYGET, none, &result, nullptr), DISP_E_MEMBERNOTFOUND);
  unsigned count = 1;
  EXPECT_EQ(disp.GetTypeInfoCount(count), E_NOTIMPL);
  // Contexts forward to the interface members by name.
  DispatchCall(disp, "PrivateSetLogTitle", {Variant("Title")});
}

TEST_F(UserActionTest, EventsWrapperShowsOnlyTheDefinitionsEvents) {
  auto action = Bound(StandardID);
  ASSERT_GT(action->GetBaseEventCount(), 0) << "the action's own scripts come first";
  auto info = std::make_shared<TKWUserActionInfo>(action.get(), action->GetPropertyStore());
  auto events = std::dynamic_pointer_cast<IDispatch>(info->GetScriptEvents());
  ASSERT_TRUE(events);
  EXPECT_EQ(DispatchGet(*events, "Count").AsInteger(), 1);
  // The wrapper counts from the first event of the definition. Its index 0 is OnStamp, although
  // the action's own scripts stand before it in the action.
  auto first = DispatchGet(*events, "ActionEvents", {Variant(0)});
  auto event = std::dynamic_pointer_cast<IDispatch>(first.AsInterface());
  ASSERT_TRUE(event);
  EXPECT_EQ(VarToStr(DispatchGet(*event, "EventName")), "OnStamp");
  EXPECT_EQ(DispatchGet(*event, "ParameterCount").AsInteger(), 3) << "Action, ActionProperties, Label";
  EXPECT_EQ(VarToStr(DispatchGet(*event, "ParameterNames", {Variant(2)})), "Label");
  // An index past the end reads as an empty name instead of raising.
  EXPECT_EQ(VarToStr(DispatchGet(*event, "ParameterNames", {Variant(9)})), "");
  // The parameter is chosen by name, in any case, and the value lands in the parameters of the
  // action's script itself, as the next check shows.
  DispatchPut(*event, "ParameterValues", Variant("stamped"), {Variant("label")});
  EXPECT_EQ(VarToStr(action->GetScriptByName("OnStamp")->GetParams()->GetParamByName("Label")->GetValue()), "stamped");
  // The definition has one event, so index 1 is just past the end. Unknown indexes and names both
  // answer Null, which a script can test for.
  EXPECT_TRUE(DispatchGet(*events, "ActionEvents", {Variant(1)}).IsNull());
  EXPECT_TRUE(DispatchGet(*events, "ActionEventsByName", {Variant("Nope")}).IsNull());
  TDispParams nullArg = DispParamsOf({Variant::Null()});
  Variant result;
  // Invoke is called directly so that the result code itself can be compared. A Null argument is
  // refused, unlike an index out of range.
  EXPECT_EQ(events->Invoke(100, DISPATCH_PROPERTYGET, nullArg, &result, nullptr), E_INVALIDARG);
}

namespace {

// The action is stored under its definition's name in both project formats.
class UserActionProjectTest : public UserActionTest {
protected:
  // Saves a project holding one bound action and loads it again. It returns the loaded action, and
  // the file's content through text, so that callers can check what was stored as well as what was
  // read.
  std::shared_ptr<TKWScriptBasedAction> RoundTrip(const std::string& extension, std::string& text) {
    auto project = MakeObject<TKWProject>();
    auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
    auto action = Bound(StandardID);
    // The writer walks the tree from the root, so without a parent the action would not be in the
    // file.
    action->SetParent(root);
    action->SetRootObject(root->GetRootObject());
    auto store = action->GetPropertyStore();
    store->ItemByName("Verbose")->SetValueAsText("True");
    store->ItemByName("Secret")->SetValueAsText("hunter2");
    store->ItemByName("Target")->SetValueAsText("app");
    action->GetScriptByName("OnStamp")->SetScript("stamp();");
    const std::string file = Folder / ("stored" + extension);
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    text = ReadFile(file);
    // The XML form is UTF-16; its markup and these values are ASCII.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    auto loaded = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
    auto loadedRoot = loaded->GetActionLists()->GetStartActionList()->GetRootAction();
    // ASSERT macros work in void functions only, so a wrong count is returned as null and the
    // caller's ASSERT_TRUE reports it.
    if (loadedRoot->GetChildActionCount() != 1) return nullptr;
    return std::dynamic_pointer_cast<TKWScriptBasedAction>(loadedRoot->GetChildAction(0));
  }
};

} // namespace

TEST_F(UserActionProjectTest, ValuesSurviveBothProjectFormats) {
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    SCOPED_TRACE(extension);
    std::string text;
    auto loaded = RoundTrip(extension, text);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << "the secret is stored encrypted\n" << text;
    EXPECT_NE(text.find("as."), std::string::npos) << text;
    auto store = loaded->GetPropertyStore();
    EXPECT_EQ(store->ItemByName("Verbose")->GetValueAsText(), "True");
    EXPECT_EQ(store->ItemByName("Secret")->GetValueAsText(), "hunter2");
    EXPECT_EQ(loaded->GetFormattedDescription(), "Build app loudly! []") << "the secret never shows";
    // The stored event script replaces the bound one and gets the event's parameters again.
    auto stamp = loaded->GetScriptByName("OnStamp");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->GetScript(), "stamp();");
    auto params = stamp->GetParams();
    ASSERT_EQ(params->GetCount(), 3);
    EXPECT_EQ(params->GetParam(0)->GetName(), "Action");
    EXPECT_EQ(params->GetParam(1)->GetTypeName(), "PropertyStore");
    EXPECT_EQ(params->GetParam(2)->GetName(), "Label");
    // The definition declared the parameter as ptInOut; on the script it appears as ptVar.
    EXPECT_EQ(params->GetParam(2)->GetParamType(), ptVar);
  }
}

TEST_F(UserActionTest, ReloadKeepsValuesAndScriptsOrMarksTheActionInvalid) {
  auto action = Bound(StandardID);
  action->GetPropertyStore()->ItemByName("Target")->SetValueAsText("kept");
  action->GetScriptByName("OnStamp")->SetScript("user's own text");
  const std::string file = Folder / "props.kwap";

  // The file changes after it was loaded; services reload only what is newer than its load.
  int edits = 0;
  // Each call moves the file's time 5 seconds further ahead of the clock, so it counts as newer
  // even if the file system keeps coarse times. It must follow SaveToFile, which would set the
  // time back to now.
  auto touch = [&] {
    const auto later = std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5 * ++edits);
    std::filesystem::last_write_time(file, later);
  };
  // A separate copy is edited, not the definition the services hold, so the change can reach them
  // only through the file and the reload.
  auto edited = MakeObject<TKWUserActionPackageDef>();
  std::string error;
  ASSERT_TRUE(edited->LoadFromFile(file, error)) << error;
  edited->FindActionByID(StandardID)->NewProperty("Added", TCustomPropertyType::ptString, false)->SetDefaultValue("new");
  ASSERT_TRUE(edited->SaveToFile(file, false));
  touch();
  ASSERT_TRUE(Services()->ReloadActionPackage(file));
  // The four properties of SetUp plus Added.
  ASSERT_EQ(Services()->FindActionDef(StandardID)->GetPropertyCount(), 5);
  // Reloading the package replaces the definition; this call makes the action take it up. Values
  // are carried over by name, and a property new to the definition starts with its default.
  action->ReloadFromActionDef();
  ASSERT_TRUE(action->GetIsValid());
  EXPECT_EQ(action->GetPropertyStore()->ItemByName("Target")->GetValueAsText(), "kept");
  ASSERT_NE(action->GetPropertyStore()->ItemByName("Added"), nullptr);
  EXPECT_EQ(action->GetPropertyStore()->ItemByName("Added")->GetValueAsText(), "new");
  EXPECT_EQ(action->GetScriptByName("OnStamp")->GetScript(), "user's own text");

  edited->RemoveAction(edited->FindActionByID(StandardID));
  ASSERT_TRUE(edited->SaveToFile(file, false));
  touch();
  ASSERT_TRUE(Services()->ReloadActionPackage(file));
  action->ReloadFromActionDef();
  EXPECT_FALSE(action->GetIsValid());
  // No custom name was set on this action, so the fixed text appears instead of a stored name.
  EXPECT_EQ(action->InternalGetActionName(), "Invalid Action (Action Definition Not Found)");
  EXPECT_EQ(action->GetActionTypeID(), StandardID) << "kept, so that saving the project loses nothing";
}

// Values read back equal to the default share it again: the project saves as it was read.
TEST_F(UserActionProjectTest, AProjectOfSharedDefaultsSavesAsItWasRead) {
  auto project = MakeObject<TKWProject>();
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  // "app" differs from the default of Target and "" equals it, so the project holds one value of
  // its own and one shared with the definition.
  for (const std::string target : {"app", ""}) {
    auto action = Bound(StandardID);
    action->SetParent(root);
    action->SetRootObject(root->GetRootObject());
    action->GetPropertyStore()->ItemByName("Target")->SetValueAsText(target);
  }
  const std::string first = Folder / "first.kwp8", second = Folder / "second.kwp8";
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(first)->WriteToFile(project, first, TEncoding::UTF8()));
  auto loaded = TProjectReaderFactory::CreateReader(first)->LoadFromFile(first);
  auto loadedRoot = loaded->GetActionLists()->GetStartActionList()->GetRootAction();
  ASSERT_EQ(loadedRoot->GetChildActionCount(), 2);
  auto stores = [&](int i) {
    return std::dynamic_pointer_cast<TKWScriptBasedAction>(loadedRoot->GetChildAction(i))->GetPropertyStore();
  };
  EXPECT_EQ(stores(0)->ItemByName("Target")->GetValueAsText(), "app");
  EXPECT_EQ(stores(1)->ItemByName("Target")->GetValueAsText(), "");
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(second)->WriteToFile(loaded, second, TEncoding::UTF8()));
  // The secret is encrypted anew at each save; everything else is the same text.
  auto withoutSecrets = [](std::string text) {
    std::string out;
    std::istringstream in(text);
    // Drops every line that mentions the secret, which works because the name and its cipher text
    // stand on one line in this format.
    for (std::string line; std::getline(in, line);)
      if (LowerCase(line).find("secret") == std::string::npos) out += line + "\n";
    return out;
  };
  EXPECT_EQ(withoutSecrets(ReadFile(second)), withoutSecrets(ReadFile(first)));
}
