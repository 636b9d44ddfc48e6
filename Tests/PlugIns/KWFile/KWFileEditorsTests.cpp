// The package's property editors: what an editor host is handed at registration, and how each
// editor shows and takes a property's value.
#include <dlfcn.h>

#include <map>
#include <tuple>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.PropertyEditors.h"
#include "KWFileFixture.h"
#include "Support/ScriptedUIRunner.h"

namespace {

// Plays the editor host and writes down what a package registers. Calls keeps every registration
// in order as text, for comparing the whole sequence, and Editors keeps the editor class under its
// key, for creating the editor later.
class TRecordingEditorFramework : public virtual IKWPropertyEditorFramework {
public:
  void RegisterPropertyEditor(const std::type_info* type, const TClassInfo* component, const std::string& property,
                              const TClassInfo* editor) override {
    // An empty property name stands for a registration that covers the component's properties of
    // one type, and is kept as "*". The attribute editor is therefore found under
    // "TSetFileAttributesAction.*" and not under "Archive".
    const std::string key = std::string(component->Name()) + "." + (property.empty() ? "*" : property);
    // The suffix marks a registration for a type other than std::string, so a change of type shows
    // up in the comparison.
    Calls.push_back(key + "=" + editor->Name() + (*type == typeid(std::string) ? "" : " (by type)"));
    // A second registration with the same key replaces the editor here, while Calls keeps both
    // lines.
    Editors[key] = editor;
  }
  std::vector<std::string> Calls;
  std::map<std::string, const TClassInfo*> Editors;
};

class KWFileEditorsTest : public KWFileTest {
protected:
  // Calls the package's exported registration procedure once more with the recorder in place.
  // isIDE tells the package whether its host can use editors.
  void Register(bool isIDE) {
    // RTLD_NOLOAD gives a handle only to a library that is already loaded. This reaches the copy
    // that SetUp loaded and never brings in another.
    auto reg = reinterpret_cast<TPackageRegisterProc>(dlsym(dlopen(kPackage.c_str(), RTLD_NOW | RTLD_NOLOAD), "KWRegister"));
    ASSERT_NE(reg, nullptr);
    // The framework is global to the process, so the previous one is put back after the call;
    // otherwise later registrations would still go to this test's recorder.
    auto previous = SetPropertyEditorFramework(Framework);
    TPackageLoadContext context(isIDE);
    reg(&context);
    SetPropertyEditorFramework(previous);
  }
  // The editor registered for that property, made from its class and handed the action's
  // published property, as a grid does.
  std::shared_ptr<TKWPropertyEditor> EditorOf(const std::string& key, const std::shared_ptr<TKWAction>& action,
                                              const std::string& property) {
    // Registration happens on the first request, so a test need not call Register itself.
    if (Framework->Editors.empty()) Register(true);
    auto it = Framework->Editors.find(key);
    EXPECT_NE(it, Framework->Editors.end()) << key;
    // EXPECT_NE reports the missing key but does not leave the function, so this return keeps the
    // end iterator from being used.
    if (it == Framework->Editors.end()) return nullptr;
    auto editor = std::dynamic_pointer_cast<TKWPropertyEditor>(it->second->CreateInstance());
    EXPECT_TRUE(editor) << key;
    if (!editor) return nullptr;
    // The editor reads and writes the property in its text form, so an enum arrives as "asSet".
    // The lambdas hold the action by shared pointer, which keeps it alive as long as they exist.
    editor->SetEditedProperty({[action, property] { return GetPropAsString(*action, property); },
                               [action, property](const std::string& v) { SetPropAsString(*action, property, v); },
                               action});
    return editor;
  }
  std::shared_ptr<TRecordingEditorFramework> Framework = std::make_shared<TRecordingEditorFramework>();
};

// The console registration comes first, while the recorder is still empty, so an entry made by it
// could not hide among the twenty. The comparison covers the whole list, so order and repeats
// count as well.
TEST_F(KWFileEditorsTest, AnEditorHostGetsTheTwentyEditorsInOrderAndAConsoleHostNone) {
  Register(false);
  EXPECT_TRUE(Framework->Calls.empty());
  Register(true);
  const std::vector<std::string> expected = {
      // The registry's two come with the registry actions, before the package's own.
      "TReadRegValueAction.KWVariable=TVariablesListPropertyEditor",
      "TCustomRegAction.RegRoot=TRegRootPropertyEditor (by type)",
      "TFileExistsAction.FileOrDirectory=TFileNameEdit",
      "TCreateDirectoryAction.FileOrDirectory=TSelectDirectoryEditor",
      "TDeleteDirectoryAction.FileOrDirectory=TSelectDirectoryEditor",
      "TDeleteFilesAction.FileSpec=TFileNameEditEx",
      "TDeleteFilesAction.Target=TFileNameEditEx",
      "TCleanDirectoryAction.Directory=TSelectDirectoryEditor",
      "TCopyFilesAction.FileSpec=TFileNameEditEx",
      "TCopyFilesAction.Target=TFileNameEditEx",
      "TSetFileAttributesAction.FileSpec=TFileNameEdit",
      "TSetFileAttributesAction.*=TFileAttributeEditor (by type)",
      "TReadIniFileAction.IniFile=TIniFileNameEdit",
      "TWriteIniFileAction.IniFile=TIniFileNameEdit",
      "TReadIniFileAction.VariableName=TIniVariableEditor",
      "TTouchFilesAction.FileSpec=TFileNameEdit",
      "TRunProgramAction.ProgramName=TRunProgEditor",
      "TRunProgramAction.StartInDir=TStartDirectoryEditor",
      "TMoveFilesAction.FileSpec=TFileNameEditEx",
      "TMoveFilesAction.Target=TFileNameEditEx",
  };
  EXPECT_EQ(Framework->Calls, expected);
}

TEST_F(KWFileEditorsTest, ValueListEditorsMapTheirTextsToTheStoredValues) {
  auto attrib = Make("action.file.setattributes", {});
  auto archive = EditorOf("TSetFileAttributesAction.*", attrib, "Archive");
  ASSERT_TRUE(archive);
  std::vector<std::string> values;
  archive->GetValues(values);
  EXPECT_EQ(values, (std::vector<std::string>{"Don't Touch", "Set", "Clear"}));
  // Letter case does not matter in what is typed. "Cleared" is none of the three texts and falls
  // back to asNone; it follows CLEAR, so asNone cannot simply be left over from the step before.
  for (const auto& [typed, stored, shown] :
       {std::tuple{"set", "asSet", "Set"}, {"CLEAR", "asClear", "Clear"}, {"Cleared", "asNone", "Don't Touch"}}) {
    archive->SetValue(typed);
    EXPECT_EQ(GetPropAsString(*attrib, "Archive"), stored) << typed;
    EXPECT_EQ(archive->GetValue(), shown) << typed;
  }

  auto reg = Make("action.registry.read", {});
  auto root = EditorOf("TCustomRegAction.RegRoot", reg, "RegRoot");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetValue(), "HKEY_LOCAL_MACHINE");
  root->SetValue("HKEY_USERS");
  // The root is stored as an unsigned decimal number: HKEY_USERS is 0x80000003, which is
  // 2147483651.
  EXPECT_EQ(GetPropAsString(*reg, "RegRoot"), "2147483651");
  root->SetValue("HKEY_NOWHERE");
  EXPECT_EQ(GetPropAsString(*reg, "RegRoot"), "2147483651") << "an unknown name changes nothing";
  SetPropAsString(*reg, "RegRoot", "2147483652"); // performance data has no name here
  // A stored number without a name is shown as empty text.
  EXPECT_EQ(root->GetValue(), "");

  // The action finds this variable through its parent: Make places it under Root, which uses NS.
  NS->AddVariable("TARGET", "Test", btString, "", "", false, false, false, "", "");
  auto ini = Make("action.ini.read", {});
  auto variable = EditorOf("TReadIniFileAction.VariableName", ini, "VariableName");
  ASSERT_TRUE(variable);
  // The vector still holds the attribute texts from above.
  values.clear();
  variable->GetValues(values);
  // Only the presence of TARGET is checked, because SetUp has put DOSCMD into the same namespace.
  EXPECT_NE(std::find(values.begin(), values.end(), "TARGET"), values.end());
  variable->SetValue("NOT_DEFINED_YET");
  EXPECT_EQ(GetPropAsString(*ini, "VariableName"), "NOT_DEFINED_YET") << "a typed name is taken as it is";
}

TEST_F(KWFileEditorsTest, PickerEditorsAskWithTheirTitlesAndFilters) {
  using R = TFileDialogRequest;
  auto run = Make("action.process.execute", {{"ProgramName", "/usr/bin/true"}});
  auto ini = Make("action.ini.read", {{"IniFile", "/etc/a.ini"}});
  auto program = EditorOf("TRunProgramAction.ProgramName", run, "ProgramName");
  auto start = EditorOf("TRunProgramAction.StartInDir", run, "StartInDir");
  auto iniFile = EditorOf("TReadIniFileAction.IniFile", ini, "IniFile");
  ASSERT_TRUE(program && start && iniFile);
  KWTest::TScriptedUIRunner runner;
  // Each step gives the expected kind of dialog, the answer and a check of the request. The third
  // answer is empty, which stands for a cancelled dialog.
  runner
      .FileDialog(R::dkOpenFile, {"/bin/sh"},
                  [](const R& r) {
                    EXPECT_EQ(r.Title, "Select Program File");
                    EXPECT_EQ(r.Filter, "Program Files (*.exe)|*.exe|All Files (*.*)|*.*");
                    EXPECT_EQ(r.DefaultExt, ".exe");
                  })
      .FileDialog(R::dkPickFolder, {"/tmp"}, [](const R& r) { EXPECT_EQ(r.Title, "Select Start Directory"); })
      .FileDialog(R::dkOpenFile, {}, [](const R& r) {
        EXPECT_EQ(r.Title, "Select Ini File");
        EXPECT_EQ(r.Filter, "Configuration files(*.ini)|*.ini");
      });
  // The three calls come in the same order as the scripted dialogs: program file, start folder,
  // ini file.
  program->Edit();
  start->Edit();
  iniFile->Edit();
  EXPECT_EQ(GetPropAsString(*run, "ProgramName"), "/bin/sh");
  EXPECT_EQ(GetPropAsString(*run, "StartInDir"), "/tmp");
  EXPECT_EQ(GetPropAsString(*ini, "IniFile"), "/etc/a.ini") << "a cancelled picker changes nothing";
}

} // namespace
