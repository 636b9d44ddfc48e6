// The property-set actions: projects written to a file, loaded through the application object and
// run by the project runner, as a host runs them; values saved to INI files, the registry store
// and the project information file and read back; their stored forms in the text and XML formats.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "Core/BuiltinActions/Orvel.Core.Actions.GroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.DefineAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.IncAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.LoadAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.LogAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.SaveAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.SetValuesAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.ToVariableAction.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Classes.h"
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Support/ProjectBuild.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

using KWTest::Lines;
using TNumbers = TKWWin32VersionNumberPropertySetObject;
using TInfo = TKWDotNetVersionInfoPropertySetObject;
// The number an action stores in FRegRoot for the root that the registry helpers call
// HKEY_CURRENT_USER. Both must mean the same root, as tests write through one and read through the
// other.
constexpr uint32_t kHKCU = 0x80000001u;

// The outcome of one run with a lookup for sets. It adds no data of its own, so RunFile can fill
// it by assigning the base part alone.
struct TBuild : KWTest::TProjectBuild {
  // The loaded project's set of that name.
  std::shared_ptr<IPropertySet> Set(const std::string& name) const {
    // Looks in the project that the application loaded from the file, not in the one the test
    // built. The result is null if nothing is registered under the name or if the object found is
    // not a property set.
    return std::dynamic_pointer_cast<IPropertySet>(
        App->GetProject()->GetProjectObjectService()->GetRegisteredObject(name, "PropertySetObject"));
  }
};

// Builds projects in code, writes them to files and runs them. Everything on disk lies below
// SuiteDir, in the folders test, registry and windows, so a test touches neither the real Windows
// folder nor a real registry store.
class PropertySetActionTest : public KWTest::TProjectBuildTest {
protected:
  // The registry store and the Windows folder are settings of the process environment, which
  // every build puts back as it found it first: they are set once, before the core starts.
  static void SetUpTestSuite() {
    // SuiteDir is static and keeps its value after the suite ends. If the suite is run again in
    // the same process, the path and the environment stay as they are and only the folder is
    // created anew.
    if (SuiteDir.empty()) {
      std::string tmpl = (fs::temp_directory_path() / "kw-propsets-XXXXXX").string();
      // mkdtemp replaces the X characters in place and creates the folder, which is why it gets
      // the writable buffer of a string.
      ASSERT_TRUE(::mkdtemp(tmpl.data()));
      SuiteDir = tmpl;
      TProcessEnvironment::Set("KW_REGISTRY_HOME", SuiteDir + "/registry");
      TProcessEnvironment::Set("KW_WINDOWS_DIR", SuiteDir + "/windows");
    }
    fs::create_directories(SuiteDir);
    TProjectBuildTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // The overload with an error code does not throw for file system errors, so a failed clean-up
    // does not turn into a test failure.
    fs::remove_all(SuiteDir, ec);
  }
  void SetUp() override {
    Dir = SuiteDir + "/test";
    std::error_code ec;
    // Clears what an earlier test saved in all three places. The registry entry may even be a
    // plain file, left by the case of a store that cannot be written, and remove_all deals with
    // both.
    for (const char* folder : {"/test", "/registry", "/windows"}) fs::remove_all(SuiteDir + folder, ec);
    fs::create_directories(Dir);
    // Only the windows folder is created beside the test folder. The registry store needs no such
    // help: writing a value creates what is missing.
    fs::create_directories(SuiteDir + "/windows");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }

  // A project with the variable OUT, where the to-variable actions put their text.
  static std::shared_ptr<TKWProject> NewProject() {
    auto project = MakeObject<TKWProject>();
    // OUT has to exist before the run, because the to-variable action fails for a variable the
    // project does not define.
    project->GetVariables()->AddVariable("OUT", "", btString, "", "", false, false, false, "", "");
    return project;
  }
  // An action of class T working on the set `set`.
  template <class T>
  static std::shared_ptr<T> On(const std::shared_ptr<IKWAction>& parent, const std::string& description,
                               const std::string& set = "V") {
    // The default set name is the same as the one Define uses, so steps built without a name all
    // work on one set.
    auto action = Add<T>(parent, description);
    action->SetPropertySetName(set);
    return action;
  }
  template <class TSet = TNumbers>
  static std::shared_ptr<TKWPropertySetDefineAction> Define(const std::shared_ptr<IKWAction>& parent,
                                                            const std::string& name = "V") {
    // Each call makes a fresh set, by default of the Win32 number kind. The define action has to
    // be added before the actions that use the set, since those fail when no set of that name is
    // registered.
    auto define = Add<TKWPropertySetDefineAction>(parent, "Define " + name);
    define->SetPropertySetName(name);
    define->SetPropertySetObject(MakeObject<TSet>());
    return define;
  }
  // Assigns `values` ("Name=value" each) to the set.
  static std::shared_ptr<TKWPropertySetSetValuesAction> Assign(const std::shared_ptr<IKWAction>& parent, const Lines& values,
                                                               const std::string& set = "V") {
    auto assign = On<TKWPropertySetSetValuesAction>(parent, "Assign", set);
    // The action keeps two lists that belong together line by line: one says which property is
    // chosen, the other holds its text. "MajorVersion=1" becomes "MajorVersion=True" in the first
    // and "1" in the second.
    for (const auto& line : values) {
      // Splits at the first equals sign, so a value may contain further ones. Each entry must have
      // one, or the whole entry would be taken for both name and value.
      auto eq = line.find('=');
      assign->FValuesToSet.Add(line.substr(0, eq) + "=True");
      assign->FSetValuesTo.Add(line.substr(eq + 1));
    }
    return assign;
  }
  static void Defaults(TKWPropertySetLoadAction& load, const Lines& values) {
    // Fills the same pair of lists as Assign, but on a load action, where they hold default
    // values. The fields belong to the common load class, so this serves the INI, registry and
    // project information loads alike.
    for (const auto& line : values) {
      auto eq = line.find('=');
      load.FValuesToSet.Add(line.substr(0, eq) + "=True");
      load.FSetValuesTo.Add(line.substr(eq + 1));
    }
  }
  // Puts the chosen properties, joined by ".", into OUT.
  static std::shared_ptr<TKWPropertySetToVariableAction> ToOut(const std::shared_ptr<IKWAction>& parent, const Lines& names,
                                                               const std::string& set = "V") {
    auto to = On<TKWPropertySetToVariableAction>(parent, "To OUT", set);
    // The order of the names is the order of the pieces in OUT. Callers may change the variable,
    // separator or padding on the returned action before the project is run.
    for (const auto& n : names) to->FChosenProperties.Add(n);
    to->FKWVariable = "OUT";
    to->FSeparator = ".";
    return to;
  }

  // Writes the project in the format of `extension`, loads it through a new application object
  // and runs its main list with the project runner, as a host does.
  TBuild Run(const std::shared_ptr<IKWProject>& project, const std::string& name = "build", const std::string& extension = ".kwp8") {
    // The extension selects the format the project is written in. Two runs in one test use
    // different names, so the second does not overwrite the first one's project file.
    std::string file = Dir + "/" + name + extension;
    KWTest::WriteProjectFile(project, file);
    return RunFile(file);
  }
  TBuild RunFile(const std::string& file) {
    TBuild build;
    // Only the base part is assigned, because RunProjectFile returns the shared type and TBuild
    // merely adds the lookup.
    static_cast<KWTest::TProjectBuild&>(build) = KWTest::RunProjectFile(file);
    return build;
  }


  template <class T>
  static std::vector<std::shared_ptr<T>> Find(const std::shared_ptr<IKWAction>& action) {
    // Walks the tree depth first, with a matching action placed before those below it. The
    // starting action itself is not tested, only its descendants, and classes derived from T match
    // as well.
    std::vector<std::shared_ptr<T>> found;
    for (int i = 0; i < action->GetChildActionCount(); ++i) {
      auto child = action->GetChildAction(i);
      if (auto t = std::dynamic_pointer_cast<T>(child)) found.push_back(t);
      auto below = Find<T>(child);
      found.insert(found.end(), below.begin(), below.end());
    }
    return found;
  }
  static std::string ReadFile(const std::string& file) {
    // Binary mode leaves line ends and other bytes as they are in the file, which the comparison
    // of two written projects depends on.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The file's text with the zero bytes of UTF-16 taken out, for looking up ASCII names.
  static std::string ReadAscii(const std::string& file) {
    std::string text = ReadFile(file);
    std::erase(text, '\0');
    return text;
  }
  static void WriteFile(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  // The key lines of an INI section, in file order.
  static Lines SectionKeys(const std::string& file, const std::string& section) {
    Lines keys;
    std::istringstream in(ReadFile(file));
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
      // getline splits at the line feed only, so the carriage return of a Windows line end is
      // still there and would spoil the comparisons.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Each header line switches the state again, so collecting stops at the next section. The
      // header must match exactly, including case, and a missing section gives an empty list.
      if (!line.empty() && line[0] == '[') inside = line == "[" + section + "]";
      else if (inside && !line.empty()) keys.push_back(line);
    }
    return keys;
  }

  static inline std::string SuiteDir;
  std::string Dir;
};

// ---- INI files ---------------------------------------------------------------------------------

TEST_F(PropertySetActionTest, SavedToAnIniSectionTheValuesComeBackInAnotherProject) {
  auto project = NewProject();
  Define(Root(project));
  // ReleaseVersion is not assigned, so it has to reach the file with its initial 0.
  Assign(Root(project), {"MajorVersion=1", "MinorVersion=2", "BuildVersion=7"});
  auto save = On<TKWPropertySetSaveToINIAction>(Root(project), "Save");
  save->FINIFilename = Dir + "/v.ini";
  save->FSection = "Versions";
  auto build = Run(project, "save");
  ASSERT_TRUE(build.Result) << build.Texts();
  EXPECT_TRUE(build.Logged("Save: PropertySet saved.")) << build.Texts();
  EXPECT_EQ(SectionKeys(Dir + "/v.ini", "Versions"),
            (Lines{"AutoUpdateFileVersionString=True", "AutoUpdateProductVersionString=True", "BuildVersion=7",
                   "LinkProductVersion=True", "MajorVersion=1", "MinorVersion=2", "ReleaseVersion=0"}))
      << "every property but the name, and nothing else";

  // The second project shares nothing with the first but the file. Its set is new, so the numbers
  // in OUT can only have come from the INI section.
  auto reader = NewProject();
  Define(Root(reader));
  auto load = On<TKWPropertySetLoadFromINIAction>(Root(reader), "Load");
  load->FINIFilename = Dir + "/v.ini";
  load->FSection = "Versions";
  ToOut(Root(reader), {"MajorVersion", "MinorVersion", "ReleaseVersion", "BuildVersion"});
  auto loaded = Run(reader, "load");
  ASSERT_TRUE(loaded.Result) << loaded.Texts();
  EXPECT_EQ(loaded.Var("OUT"), "1.2.0.7");
  // The step is logged although this load has no defaults: an INI load goes through the defaults
  // before it reads the section.
  EXPECT_TRUE(loaded.Logged("Load: Loading default values")) << loaded.Texts();
  EXPECT_TRUE(loaded.Logged("Load: [MajorVersion]"));
  EXPECT_TRUE(loaded.Logged("Load: PropertySet loaded"));
  EXPECT_TRUE(loaded.Logged("To OUT: OUT set to 1.2.0.7"));
}

TEST_F(PropertySetActionTest, SavingAgainReplacesTheWholeSectionAndKeepsTheRestOfTheFile) {
  const std::string file = Dir + "/shared.ini";
  // Holds a comment, a foreign section and, in V, one key that no property matches and one with an
  // old value. Saving must change V alone.
  WriteFile(file, "; kept\r\n[Other]\r\nA=1\r\n[V]\r\nStale=x\r\nMajorVersion=9\r\n");
  auto project = NewProject();
  auto define = Define(Root(project));
  // Excluded properties are left out of the section.
  for (const char* name : {"AutoUpdateFileVersionString", "AutoUpdateProductVersionString", "LinkProductVersion"})
    define->FExcludedProperties.Add(name);
  Assign(Root(project), {"MajorVersion=4"});
  auto save = On<TKWPropertySetSaveToINIAction>(Root(project), "Save");
  save->FINIFilename = file;
  save->FSection = "V";
  auto build = Run(project);
  ASSERT_TRUE(build.Result) << build.Texts();
  // Stale is gone and the 9 has become 4, so the section was replaced and not merged. The three
  // excluded names are missing, while numbers that were not assigned are written as 0.
  EXPECT_EQ(SectionKeys(file, "V"), (Lines{"BuildVersion=0", "MajorVersion=4", "MinorVersion=0", "ReleaseVersion=0"}));
  EXPECT_EQ(SectionKeys(file, "Other"), Lines{"A=1"});
  // rfind with position 0 can match only at the start, so this tests that the file still begins
  // with the comment.
  EXPECT_EQ(ReadFile(file).rfind("; kept", 0), 0u);
}

TEST_F(PropertySetActionTest, AnIniFileNameWithoutAFolderLiesInTheWindowsFolder) {
  auto project = NewProject();
  Define(Root(project));
  Assign(Root(project), {"MajorVersion=3"});
  auto save = On<TKWPropertySetSaveToINIAction>(Root(project), "Save");
  save->FINIFilename = "plain.ini";
  save->FSection = "S";
  auto load = On<TKWPropertySetLoadFromINIAction>(Root(project), "Load");
  load->FINIFilename = "plain.ini";
  load->FSection = "S";
  ToOut(Root(project), {"MajorVersion"});
  auto build = Run(project);
  ASSERT_TRUE(build.Result) << build.Texts();
  // SuiteDir/windows is the folder that KW_WINDOWS_DIR names. The bare file name goes there for
  // both actions and not to the folder of the project file.
  EXPECT_TRUE(fs::exists(SuiteDir + "/windows/plain.ini"));
  EXPECT_FALSE(fs::exists(Dir + "/plain.ini"));
  EXPECT_EQ(build.Var("OUT"), "3");
}

TEST_F(PropertySetActionTest, LoadingFromIniAppliesTheDefaultsFirstAndWhenTheSourceIsMissing) {
  const std::string file = Dir + "/partial.ini";
  // V lacks MinorVersion, so that number must come from the defaults, and it has a Name and an
  // Unknown key that must be passed over. Empty is a header without keys, which still counts as an
  // existing section.
  WriteFile(file, "[V]\r\nMajorVersion=5\r\nName=Intruder\r\nUnknown=1\r\n[Empty]\r\n");
  // The defaults are 1 and 8. For V the file's 5 replaces the 1, giving "5.8"; for Empty both
  // defaults stay, giving "1.8". A missing file or section gives "1.8" as well when it is
  // tolerated, and an empty OUT when it is not, because the project stops before the last action.
  struct Case {
    std::string Name;
    std::string File;
    std::string Section;
    bool FailIfMissing;
    bool Result;
    std::string Out;
    Lines Errors;
  } cases[] = {
      {"section lacks some properties", file, "V", true, true, "5.8", {}},
      {"an empty section is still there", file, "Empty", true, true, "1.8", {}},
      {"missing file fails", Dir + "/none.ini", "V", true, false, "", {"INI file not found: " + Dir + "/none.ini"}},
      {"missing file gives the defaults", Dir + "/none.ini", "V", false, true, "1.8", {"INI file not found: " + Dir + "/none.ini"}},
      {"missing section fails", file, "Nope", true, false, "", {"Section not found: Nope"}},
      {"missing section gives the defaults", file, "Nope", false, true, "1.8", {"Section not found: Nope"}},
  };
  for (const auto& c : cases) {
    auto project = NewProject();
    Define(Root(project));
    auto load = On<TKWPropertySetLoadFromINIAction>(Root(project), "Load");
    load->FINIFilename = c.File;
    load->FSection = c.Section;
    // One flag governs a missing file and a missing section alike. It decides whether the action
    // fails, not whether the error is logged: the message appears in both cases.
    load->FFailIfFileMissing = c.FailIfMissing;
    Defaults(*load, {"MajorVersion=1", "MinorVersion=8"});
    ToOut(Root(project), {"MajorVersion", "MinorVersion"});
    auto build = Run(project);
    EXPECT_EQ(build.Result, c.Result) << c.Name << build.Texts();
    EXPECT_EQ(build.Log->Errors, c.Errors) << c.Name;
    EXPECT_EQ(build.Var("OUT"), c.Out) << c.Name;
    // The line appears exactly in the runs that succeed: a load that fails for its source ends
    // before any default is applied.
    EXPECT_EQ(build.Logged("Load: Loading default values"), c.Result) << c.Name;
    if (c.Result) {
      EXPECT_TRUE(build.Logged("Load: Property MinorVersion set to 8")) << c.Name;
    }
    ASSERT_TRUE(build.Set("V")) << c.Name << ": a Name key in the file does not rename the set";
  }
}

TEST_F(PropertySetActionTest, ADefaultThatCannotBeAppliedFailsTheLoad) {
  // Mended: the load reported success with the section present whatever the defaults gave.
  WriteFile(Dir + "/v.ini", "[V]\r\nMinorVersion=2\r\n");
  auto project = NewProject();
  Define(Root(project));
  auto load = On<TKWPropertySetLoadFromINIAction>(Root(project), "Load");
  load->FINIFilename = Dir + "/v.ini";
  load->FSection = "V";
  // The variable is not defined, so the default cannot be expanded. The file and the section
  // exist, which leaves the default as the only reason to fail.
  Defaults(*load, {"MajorVersion=%UNDEFINED_THING%"});
  auto build = Run(project);
  EXPECT_FALSE(build.Result) << build.Texts();
  ASSERT_EQ(build.Log->Errors.size(), 1u) << build.Texts();
  // Only the start is compared, since the rest of the message comes from the expansion itself.
  EXPECT_EQ(build.Log->Errors[0].rfind("Error expanding MajorVersion : ", 0), 0u) << build.Log->Errors[0];
  EXPECT_FALSE(build.Logged("Load: PropertySet loaded"));
}

TEST_F(PropertySetActionTest, AnIniFileThatCannotBeWrittenFailsTheSave) {
  auto project = NewProject();
  Define(Root(project));
  auto save = On<TKWPropertySetSaveToINIAction>(Root(project), "Save");
  // A plain file stands where the path needs a folder. Opening something below it fails whatever
  // rights the user has, which removing write permission would not ensure.
  WriteFile(Dir + "/afile", "not a folder");
  save->FINIFilename = Dir + "/afile/v.ini";
  save->FSection = "V";
  auto build = Run(project);
  EXPECT_FALSE(build.Result);
  // The failure is reported in two errors. The first is a fixed introduction and is compared in
  // full; of the second only the presence is checked.
  ASSERT_EQ(build.Log->Errors.size(), 2u) << build.Texts();
  EXPECT_EQ(build.Log->Errors[0], "An error occured trying to save the property set : ");
  EXPECT_FALSE(build.Logged("Save: PropertySet saved."));
}

// ---- Registry ----------------------------------------------------------------------------------

TEST_F(PropertySetActionTest, SavedToTheRegistryTheValuesComeBackAndOtherValuesStay) {
  // A value that is no property of the set, placed under the key before the save. An INI save
  // would remove such an entry; the registry save has to leave it.
  ASSERT_TRUE(RegSetString(HKEY::HKEY_CURRENT_USER, "Software\\KW\\V\\Stale", "old"));
  auto project = NewProject();
  Define<TInfo>(Root(project));
  Assign(Root(project), {"Title=Tool", "Company=Acme Ltd", "MajorVersion=2"});
  auto save = On<TKWPropertySetSaveToRegAction>(Root(project), "Save");
  save->FRegRoot = kHKCU;
  save->FRegKey = "Software\\KW\\V";
  auto build = Run(project, "save");
  ASSERT_TRUE(build.Result) << build.Texts();
  EXPECT_TRUE(build.Logged("Save: PropertySet saved")) << build.Texts();
  std::string value;
  // The helpers take the key and the value name as one path, so Company is the value and the part
  // before it is the key.
  EXPECT_TRUE(RegGetString(HKEY::HKEY_CURRENT_USER, "Software\\KW\\V\\Company", value));
  EXPECT_EQ(value, "Acme Ltd");
  EXPECT_TRUE(RegGetString(HKEY::HKEY_CURRENT_USER, "Software\\KW\\V\\Stale", value)) << "values the set lacks stay";
  EXPECT_FALSE(RegValueExists(HKEY::HKEY_CURRENT_USER, "Software\\KW\\V\\Name"));

  auto reader = NewProject();
  Define<TInfo>(Root(reader));
  auto load = On<TKWPropertySetLoadFromRegAction>(Root(reader), "Load");
  load->FRegRoot = kHKCU;
  // Written in lower case although it was saved with capitals: registry keys are found without
  // regard to case.
  load->FRegKey = "software\\kw\\v";
  // A default that must not be used. OUT alone could not show this, as the stored Title would
  // overwrite it; the check of the log at the end does.
  Defaults(*load, {"Title=never"});
  ToOut(Root(reader), {"Title", "Company", "MajorVersion"});
  auto loaded = Run(reader, "load");
  ASSERT_TRUE(loaded.Result) << loaded.Texts();
  EXPECT_EQ(loaded.Var("OUT"), "Tool.Acme Ltd.2");
  EXPECT_FALSE(loaded.Logged("Load: Loading default values")) << "an open key applies no defaults";
}

TEST_F(PropertySetActionTest, RegistryFailures) {
  // Prepare puts the registry store into the state a case needs, and Build adds the actions after
  // the define. Both are functions, so each runs at its own turn and not when the table is built.
  struct Case {
    std::string Name;
    std::function<void()> Prepare;
    std::function<void(const std::shared_ptr<IKWAction>&)> Build;
    bool Result;
    Lines Errors;
    std::string Out;
  } cases[] = {
      {"a value of another type under a property's name",
       [] { RegSetDWORD(HKEY::HKEY_CURRENT_USER, "Software\\KW\\T\\MajorVersion", 3); },
       [](const std::shared_ptr<IKWAction>& root) {
         // MajorVersion has been stored as a DWORD. The load does not convert the 3 but fails and
         // names the value.
         auto load = On<TKWPropertySetLoadFromRegAction>(root, "Load");
         load->FRegRoot = kHKCU;
         load->FRegKey = "Software\\KW\\T";
       },
       false, {"An error occured : Invalid data type for 'MajorVersion'"}, ""},
      {"a missing key fails",
       [] {},
       [](const std::shared_ptr<IKWAction>& root) {
         auto load = On<TKWPropertySetLoadFromRegAction>(root, "Load");
         load->FRegRoot = kHKCU;
         load->FRegKey = "Software\\KW\\Missing";
       },
       false, {"Registry key not found: Software\\KW\\Missing"}, ""},
      {"a missing key gives the defaults when asked",
       [] {},
       [](const std::shared_ptr<IKWAction>& root) {
         auto load = On<TKWPropertySetLoadFromRegAction>(root, "Load");
         load->FRegRoot = kHKCU;
         load->FRegKey = "Software\\KW\\Missing";
         // With the flag off the missing key is still logged as an error, but the action succeeds
         // and applies its default, so OUT becomes 6.
         load->FFailIfRegKeyMissing = false;
         Defaults(*load, {"MajorVersion=6"});
         ToOut(root, {"MajorVersion"});
       },
       true, {"Registry key not found: Software\\KW\\Missing"}, "6"},
      // Mended: a key that can be neither opened nor created went on to "PropertySet saved".
      {"saving under a root that is no predefined key",
       [] {},
       [](const std::shared_ptr<IKWAction>& root) {
         // FRegRoot is left at its initial 0, which names no root, so the key can be neither
         // opened nor created.
         auto save = On<TKWPropertySetSaveToRegAction>(root, "Save");
         save->FRegKey = "Software\\KW\\V";
       },
       false, {"Registry key could not be opened or created: Software\\KW\\V"}, ""},
      {"saving into a store that cannot be written",
       [] {
         std::error_code ec;
         // The store's folder is replaced by a plain file of the same name, so nothing can be
         // created below it.
         fs::remove_all(SuiteDir + "/registry", ec);
         WriteFile(SuiteDir + "/registry", "not a folder");
       },
       [](const std::shared_ptr<IKWAction>& root) {
         auto save = On<TKWPropertySetSaveToRegAction>(root, "Save");
         save->FRegRoot = kHKCU;
         save->FRegKey = "Software\\KW\\V";
       },
       false, {"Registry key could not be opened or created: Software\\KW\\V"}, ""},
      {"an empty key", [] {},
       [](const std::shared_ptr<IKWAction>& root) { On<TKWPropertySetSaveToRegAction>(root, "Save")->FRegRoot = kHKCU; },
       false, {"Key is empty"}, ""},
  };
  for (const auto& c : cases) {
    std::error_code ec;
    // Gives each case an empty store and also removes the plain file that one case leaves in its
    // place, so the order of the cases does not matter.
    fs::remove_all(SuiteDir + "/registry", ec);
    c.Prepare();
    auto project = NewProject();
    Define(Root(project));
    c.Build(Root(project));
    auto build = Run(project);
    EXPECT_EQ(build.Result, c.Result) << c.Name << build.Texts();
    EXPECT_EQ(build.Log->Errors, c.Errors) << c.Name;
    EXPECT_EQ(build.Var("OUT"), c.Out) << c.Name;
    EXPECT_FALSE(build.Logged("Save: PropertySet saved")) << c.Name;
  }
}

// ---- Project information -----------------------------------------------------------------------

TEST_F(PropertySetActionTest, SavedToTheProjectInformationTheValuesComeBackInTheNextBuild) {
  auto project = NewProject();
  Define(Root(project));
  // The order of the actions makes the counter: load the last number, add one, save it, then show
  // it. Saving before the increment would store the same number again and again.
  auto load = On<TKWPropertySetLoadFromKWDAction>(Root(project), "Load");
  Defaults(*load, {"BuildVersion=1"});
  auto inc = On<TKWPropertySetIncAction>(Root(project), "Inc");
  inc->FTheProperty = "BuildVersion";
  On<TKWPropertySetSaveToKWDAction>(Root(project), "Save");
  ToOut(Root(project), {"BuildVersion"});
  std::string file = Dir + "/info.kwp8";
  // The project is written once and the same file is then run three times. The saved values lie
  // beside it under the same base name, so each build finds what the previous one left.
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
  Lines outs;
  for (int i = 0; i < 3; ++i) {
    // The first build finds no section, takes the default 1 and saves 2. The second loads 2 and
    // saves 3, and the third ends with 4.
    auto build = RunFile(file);
    ASSERT_TRUE(build.Result) << i << build.Texts();
    outs.push_back(build.Var("OUT"));
    if (i == 0) {
      // The error is logged although the build succeeds, because this load action tolerates
      // missing values unless told otherwise.
      EXPECT_EQ(build.Log->Errors, Lines{"Section not found: V"}) << "the first build has no values yet";
      EXPECT_TRUE(build.Logged("Load: Loading default values"));
    } else {
      EXPECT_TRUE(build.Log->Errors.empty()) << build.Texts();
      // Defaults serve only when the values are missing. Here the project information behaves like
      // the registry and unlike an INI file.
      EXPECT_FALSE(build.Logged("Load: Loading default values"));
    }
    EXPECT_TRUE(build.Logged("Save: PropertySet saved.")) << build.Texts();
  }
  EXPECT_EQ(outs, (Lines{"2", "3", "4"})) << "each build goes on from the number the last one saved";
  const std::string info = ReadFile(Dir + "/info.kwpInf");
  EXPECT_NE(info.find("propertyset"), std::string::npos) << info;
  EXPECT_NE(info.find("BuildVersion"), std::string::npos) << info;
}

TEST_F(PropertySetActionTest, LoadingFromTheProjectInformationFailsOnlyWhenAsked) {
  auto project = NewProject();
  Define(Root(project));
  auto load = On<TKWPropertySetLoadFromKWDAction>(Root(project), "Load");
  // The flag is off in a new action of this kind. Switched on, it makes the missing section end
  // the build before the defaults and the to-variable action, so OUT stays empty.
  load->FFailIfFileMissing = true;
  Defaults(*load, {"MajorVersion=1"});
  ToOut(Root(project), {"MajorVersion"});
  auto build = Run(project);
  EXPECT_FALSE(build.Result);
  EXPECT_EQ(build.Log->Errors, Lines{"Section not found: V"});
  EXPECT_FALSE(build.Logged("Load: Loading default values"));
  EXPECT_EQ(build.Var("OUT"), "");
}

// ---- Increment, log, assign, to variable -------------------------------------------------------

TEST_F(PropertySetActionTest, IncrementAddsToAnIntegerAndRefusesAnythingElse) {
  // Line is the expected log line, and an empty one means that none is checked. Out is the value
  // after the action: read through OUT when the build succeeds, otherwise the old value that the
  // set must still hold.
  struct Case {
    std::string Property;
    std::string Start;
    // The sum may pass neither end of the 32-bit range: 2147483647 plus 1 is refused as
    // 2147483648, not wrapped to a negative number. A negative step counts down, so 7 with -2
    // gives 5.
    int By;
    bool Result;
    std::string Line;
    std::string Out;
  } cases[] = {
      {"Title", "7", -2, true, "Inc: Property Title is now 5", "5"},
      {"Title", "41", 1, true, "Inc: Property Title is now 42", "42"},
      {"MajorVersion", "2147483647", 1, false,
       "Inc: Property MajorVersion cannot be set to 2147483648: the value is outside the 32-bit integer range", "2147483647"},
      {"Title", "-2147483648", -1, false,
       "Inc: Property Title cannot be set to -2147483649: the value is outside the 32-bit integer range", "-2147483648"},
      {"Title", "1.5", 1, false, "Inc: Error converting property value \"1.5\" to integer: '1.5' is not a valid integer value",
       "1.5"},
      {"Title", "", 1, false, "Inc: Error converting property value \"\" to integer: '' is not a valid integer value", ""},
      {"NoSuchProperty", "", 1, true, "", "1.0"},
  };
  for (const auto& c : cases) {
    auto project = NewProject();
    Define<TInfo>(Root(project));
    // Title is a text property, yet it can be incremented while its text is an integer: "41"
    // becomes "42", whereas "1.5" and an empty text are refused.
    if (c.Property != "NoSuchProperty") Assign(Root(project), {c.Property + "=" + c.Start});
    else Assign(Root(project), {"Title=1.0"});
    auto inc = On<TKWPropertySetIncAction>(Root(project), "Inc");
    inc->FTheProperty = c.Property;
    inc->FIncrementBy = c.By;
    // For the unknown property Title is shown instead. The increment passes over the name without
    // an error, and Title keeps its "1.0".
    ToOut(Root(project), {c.Property == "NoSuchProperty" ? "Title" : c.Property});
    auto build = Run(project);
    EXPECT_EQ(build.Result, c.Result) << c.Property << c.Start << build.Texts();
    if (!c.Line.empty()) {
      EXPECT_TRUE(build.Logged(c.Line)) << c.Start << build.Texts();
    }
    if (c.Result) {
      EXPECT_EQ(build.Var("OUT"), c.Out) << c.Start;
    } else {
      // A failed increment ends the build before OUT is filled, so the value is read from the set
      // itself.
      EXPECT_EQ(build.Set("V")->GetPropertyAsString(c.Property, false), c.Out) << c.Start << ": the value is kept";
    }
  }
}

TEST_F(PropertySetActionTest, LogListsEveryPropertyButTheName) {
  auto project = NewProject();
  auto define = Define(Root(project));
  define->FExcludedProperties.Add("ReleaseVersion");
  Assign(Root(project), {"MajorVersion=3"});
  On<TKWPropertySetLogAction>(Root(project), "Log");
  auto build = Run(project);
  ASSERT_TRUE(build.Result) << build.Texts();
  Lines logged;
  // Keeps only the lines of the action described as "Log" and cuts off that prefix, which is five
  // characters long with its colon and blank.
  for (const auto& t : build.Log->Texts)
    if (t.rfind("Log: ", 0) == 0) logged.push_back(t.substr(5));
  // The properties come sorted by name. Name and the excluded ReleaseVersion are missing from the
  // lines.
  EXPECT_EQ(logged, (Lines{"Property AutoUpdateFileVersionString is set to True",
                           "Property AutoUpdateProductVersionString is set to True", "Property BuildVersion is set to 0",
                           "Property LinkProductVersion is set to True", "Property MajorVersion is set to 3",
                           "Property MinorVersion is set to 0"}));
}

TEST_F(PropertySetActionTest, AssignSetsTheChosenLinesOnly) {
  auto project = NewProject();
  project->GetVariables()->AddVariable("WHO", "", btString, "", "Ann", false, false, false, "", "");
  Define<TInfo>(Root(project));
  auto assign = On<TKWPropertySetSetValuesAction>(Root(project), "Assign");
  // The two lists are paired by line number. Title gets "By %WHO%", Company is switched off, Name
  // is paired with "Renamed", Product with "no", and Description is the sixth line while there are
  // only five values.
  assign->FValuesToSet.SetText("Title=True\r\nCompany=False\r\nName=True\r\nNope=True\r\nProduct=yes\r\nDescription=1");
  assign->FSetValuesTo.SetText("By %WHO%\r\nnot set\r\nRenamed\r\nx\r\nno\r\n");
  ToOut(Root(project), {"Title", "Company", "Product", "Description"});
  auto build = Run(project);
  ASSERT_TRUE(build.Result) << build.Texts();
  // True and 1 count as chosen, False and yes do not. The four lines are Title, Name, Nope and
  // Description: the number covers Name as well, although it is not assigned.
  EXPECT_TRUE(build.Logged("Assign: Setting 4 property values on PropertySet V")) << build.Texts();
  EXPECT_TRUE(build.Logged("Assign: Property Title set to By Ann"));
  // Company and Product were not chosen and Description got no text, so three empty pieces follow
  // "By Ann", each after its separator.
  EXPECT_EQ(build.Var("OUT"), "By Ann...") << "a value line the list lacks is empty";
  EXPECT_TRUE(build.Set("V")) << "Name is never assigned";
}

TEST_F(PropertySetActionTest, AnAssignmentThatFailsEndsTheAction) {
  auto project = NewProject();
  Define(Root(project));
  // The failing line comes first on purpose of the check: MajorVersion stands after it and must
  // not be reached, so it keeps its 0.
  auto assign = Assign(Root(project), {"MinorVersion=%NOPE%", "MajorVersion=2"});
  auto build = Run(project);
  EXPECT_FALSE(build.Result);
  ASSERT_FALSE(build.Log->Errors.empty());
  EXPECT_EQ(build.Log->Errors[0].rfind("Error expanding MinorVersion : ", 0), 0u) << build.Texts();
  EXPECT_EQ(build.Set("V")->GetPropertyAsString("MajorVersion", false), "0") << "nothing after the failure is set";
}

TEST_F(PropertySetActionTest, ToVariablePadsAndJoins) {
  // The numbers are 7 and 12. Each piece is padded on the left to the given length: length 3 with
  // "0" makes 007 and 012. Only the first character of "#*" is used, a length of 1 does not
  // shorten 12, and a length that is no number means no padding. Length counts characters, not
  // bytes: "éé7" has three characters although it takes more bytes in UTF-8.
  struct Case {
    std::string PadLength, PadCharacter, Prefix, Suffix, Separator;
    Lines Names;
    // Prefix and suffix go once around the joined text, not around each piece: "v007.012-x". An
    // unknown property gives an empty piece but keeps its separator, hence "7//12".
    std::string Out;
  } cases[] = {
      {"3", "0", "v", "-x", ".", {"MajorVersion", "Title"}, "v007.012-x"},
      {"", "", "", "", ".", {"MajorVersion", "Title"}, "7.12"},
      {"4", "#*", "", "", "", {"MajorVersion", "Title"}, "###7##12"},
      {"x", "0", "", "", "/", {"MajorVersion", "Missing", "Title"}, "7//12"},
      {"1", "", "[", "]", ",", {"Title"}, "[12]"},
      {"3", "é", "", "", "", {"MajorVersion"}, "éé7"},
  };
  for (const auto& c : cases) {
    auto project = NewProject();
    Define<TInfo>(Root(project));
    Assign(Root(project), {"MajorVersion=7", "Title=12"});
    auto to = ToOut(Root(project), c.Names);
    // The padding settings are texts, so a length that is empty or not a number can be stored and
    // has to be dealt with when the action runs.
    to->FPadLength = c.PadLength;
    to->FPadCharacter = c.PadCharacter;
    to->FPrefix = c.Prefix;
    to->FSuffix = c.Suffix;
    to->FSeparator = c.Separator;
    auto build = Run(project);
    EXPECT_TRUE(build.Result) << c.Out << build.Texts();
    EXPECT_EQ(build.Var("OUT"), c.Out);
    EXPECT_TRUE(build.Logged("To OUT: OUT set to " + c.Out)) << build.Texts();
  }
}

TEST_F(PropertySetActionTest, ToVariableNeedsAVariableThatExists) {
  for (const std::string variable : {"", "MISSING"}) {
    auto project = NewProject();
    Define(Root(project));
    // Replaces the OUT that ToOut has just set, once with no name and once with a name the project
    // does not define. The two mistakes give different errors.
    ToOut(Root(project), {"MajorVersion"})->FKWVariable = variable;
    auto build = Run(project);
    EXPECT_FALSE(build.Result) << variable;
    // Mended for a variable that does not exist: nothing was stored, yet it reported success.
    EXPECT_EQ(build.Log->Errors, Lines{variable.empty() ? "KW Variable has not been set" : "Variable not defined : MISSING"});
  }
  auto to = MakeObject<TKWPropertySetToVariableAction>();
  to->SetPropertySetName("V");
  auto errors = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  // Validation passes although no variable is set; that mistake is reported only when the action
  // runs.
  EXPECT_TRUE(to->Validate(errors));
  // A pad length makes the pad character necessary. Without a length, as in the first call, its
  // absence is no error.
  to->FPadLength = "3";
  EXPECT_FALSE(to->Validate(errors));
  EXPECT_EQ(errors->GetErrors().Text(), "Pad Character=A Pad Character must be specified\r\n");
}

TEST_F(PropertySetActionTest, PasswordVariablesAreNotLogged) {
  auto project = NewProject();
  // The type btPassword is what turns the value into stars in the log; the variables of the other
  // tests are of type btString.
  project->GetVariables()->AddVariable("SECRET", "", btPassword, "", "", false, false, false, "", "");
  Define<TInfo>(Root(project));
  Assign(Root(project), {"Title=hush"});
  ToOut(Root(project), {"Title"})->FKWVariable = "SECRET";
  auto build = Run(project);
  ASSERT_TRUE(build.Result) << build.Texts();
  EXPECT_TRUE(build.Logged("To OUT: SECRET set to *****")) << build.Texts();
  EXPECT_FALSE(build.Logged("To OUT: SECRET set to hush"));
}

TEST_F(PropertySetActionTest, ParallelBranchesWorkOnOneSetOneAfterAnother) {
  // Each increment reads and writes the set while it holds it, so no branch loses another's.
  auto project = NewProject();
  Define(Root(project));
  auto group = Add<TKWParallelGroupAction>(Root(project), "Together");
  // Three branches with 15 increments of 1 each, starting from 0, must give 45. If two branches
  // read the same number before either wrote it back, the sum would be smaller.
  for (int b = 0; b < 3; ++b) {
    auto branch = Add<TGroupAction>(group, "Branch " + std::to_string(b));
    for (int i = 0; i < 15; ++i) On<TKWPropertySetIncAction>(branch, "Inc")->FTheProperty = "BuildVersion";
  }
  // Added to the root after the group, so it runs when the branches are through and reads the
  // final number.
  ToOut(Root(project), {"BuildVersion"});
  auto build = Run(project);
  ASSERT_TRUE(build.Result) << build.Texts();
  EXPECT_EQ(build.Var("OUT"), "45");
}

// ---- Mistakes ----------------------------------------------------------------------------------

TEST_F(PropertySetActionTest, MistakesFailWithAClearError) {
  // Each case leaves out or spoils one setting and expects exactly one error, so a second message
  // caused by the first would fail the test too.
  struct Case {
    std::string Name;
    std::function<void(const std::shared_ptr<IKWAction>&)> Build;
    Lines Errors;
  } cases[] = {
      {"no set name", [](const std::shared_ptr<IKWAction>& root) { On<TKWPropertySetLogAction>(root, "Log", ""); },
       {"Property set name is not set"}},
      {"a set nobody defines",
       [](const std::shared_ptr<IKWAction>& root) { On<TKWPropertySetLogAction>(root, "Log", "Nowhere"); },
       {"Property set object not found: Nowhere"}},
      {"define without a name",
       [](const std::shared_ptr<IKWAction>& root) { Add<TKWPropertySetDefineAction>(root, "Define"); },
       {"Property set name is blank"}},
      {"define without a set",
       [](const std::shared_ptr<IKWAction>& root) { Add<TKWPropertySetDefineAction>(root, "Define")->SetPropertySetName("V"); },
       {"Property set object is nil - have you set the property set name?"}},
      {"define with a blank in the name", [](const std::shared_ptr<IKWAction>& root) { Define(root, "my set"); },
       {"PropertySet names cannot contain spaces."}},
      {"save to INI without a file",
       [](const std::shared_ptr<IKWAction>& root) {
         // The set is defined properly first, because a missing set would itself be an error and
         // hide the one looked for.
         Define(root);
         On<TKWPropertySetSaveToINIAction>(root, "Save")->FSection = "S";
       },
       {"INI File name is empty"}},
      {"load from INI without a section",
       [](const std::shared_ptr<IKWAction>& root) {
         Define(root);
         // The file x.ini does not exist either, but the empty section is what gets reported: the
         // settings are checked before the file is looked for.
         On<TKWPropertySetLoadFromINIAction>(root, "Load")->FINIFilename = "x.ini";
       },
       {"Section is empty"}},
      {"increment without a property",
       [](const std::shared_ptr<IKWAction>& root) {
         Define(root);
         On<TKWPropertySetIncAction>(root, "Inc");
       },
       {"The Property is empty"}},
  };
  for (const auto& c : cases) {
    auto project = NewProject();
    c.Build(Root(project));
    auto build = Run(project);
    EXPECT_FALSE(build.Result) << c.Name;
    EXPECT_EQ(build.Log->Errors, c.Errors) << c.Name << build.Texts();
  }
}

// ---- Stored forms ------------------------------------------------------------------------------

TEST_F(PropertySetActionTest, StoredFormsRoundTripInTheTextAndXmlFormats) {
  // The same project goes through the text and the XML format. It is only written and read here,
  // never run, so the file names and registry keys in it need not exist.
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    auto project = NewProject();
    auto define = Define<TInfo>(Root(project));
    define->FExcludedProperties.SetText("Trademark\r\nCopyright");
    auto info = std::dynamic_pointer_cast<TInfo>(define->GetPropertySetObject());
    // Set on the set itself and not through an assign action, so these values must travel as part
    // of the define action's stored set.
    info->Title = "Stored title";
    info->SetMajorVersion(4);
    auto saveIni = On<TKWPropertySetSaveToINIAction>(Root(project), "SaveIni");
    saveIni->FINIFilename = "a.ini";
    saveIni->FSection = "S";
    auto saveReg = On<TKWPropertySetSaveToRegAction>(Root(project), "SaveReg");
    // Another root than kHKCU, so that the two registry actions cannot be mistaken for each other.
    // It is also above 2147483647, so it must come back as an unsigned number.
    saveReg->FRegRoot = 0x80000002u;
    saveReg->FRegKey = "Software\\X";
    On<TKWPropertySetSaveToKWDAction>(Root(project), "SaveKwd");
    auto loadIni = On<TKWPropertySetLoadFromINIAction>(Root(project), "LoadIni");
    loadIni->FINIFilename = "b.ini";
    loadIni->FSection = "T";
    // Differs from the value a new action starts with, as do the other flags and the increment set
    // here. After loading, such a value can only have come from the file.
    loadIni->FFailIfFileMissing = false;
    Defaults(*loadIni, {"Title=%A%", "Company=c"});
    auto loadReg = On<TKWPropertySetLoadFromRegAction>(Root(project), "LoadReg");
    loadReg->FRegRoot = kHKCU;
    loadReg->FRegKey = "Software\\Y";
    loadReg->FFailIfRegKeyMissing = false;
    auto loadKwd = On<TKWPropertySetLoadFromKWDAction>(Root(project), "LoadKwd");
    loadKwd->FFailIfFileMissing = true;
    auto inc = On<TKWPropertySetIncAction>(Root(project), "Inc");
    inc->FTheProperty = "MajorVersion";
    inc->FIncrementBy = -3;
    On<TKWPropertySetLogAction>(Root(project), "Log");
    Assign(Root(project), {"Title=t", "Product=p"});
    auto to = ToOut(Root(project), {"MajorVersion", "Title"});
    to->FPrefix = "v";
    to->FSuffix = "s";
    to->FPadLength = "2";
    to->FPadCharacter = "0";

    std::string file = Dir + "/stored" + extension;
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    const std::string written = ReadFile(file);
    // Two views of the file: written keeps the exact bytes for the final comparison, while text
    // has no zero bytes, so ASCII names can be found in it.
    const std::string text = ReadAscii(file);
    for (const char* expected :
         {"action.propertyset.define", "action.propertyset.savetoini", "action.propertyset.savetoregistry",
          "action.propertyset.savetokwd", "action.propertyset.loadfromini", "action.propertyset.loadfromreg",
          "action.propertyset.loadfromkwd", "action.propertyset.incvalue", "action.propertyset.logvalues",
          "action.propertyset.setvalues", "action.propertyset.tovariable", "propertyset.dotnet.info", "Stored title"})
      EXPECT_NE(text.find(expected), std::string::npos) << extension << " lacks " << expected << "\n" << text;
    // The set is stored under its own class name, as found above, so the action's property that
    // holds it must not be named in the file in either spelling.
    for (const char* notStored : {"propertysetobject", "PropertySetObject"})
      EXPECT_EQ(text.find(notStored), std::string::npos) << extension << " stores " << notStored;

    auto loaded = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
    ASSERT_TRUE(loaded) << extension;
    auto defines = Find<TKWPropertySetDefineAction>(Root(loaded));
    ASSERT_EQ(defines.size(), 1u) << extension;
    auto set = defines[0]->GetPropertySetObject();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Get_Name(), "V");
    // Compares the pointers, not the contents: later actions find the set through the project's
    // service, so it must be the same object that the define action holds.
    EXPECT_EQ(std::dynamic_pointer_cast<IPropertySet>(
                  loaded->GetProjectObjectService()->GetRegisteredObject("V", "PropertySetObject")),
              set)
        << extension << ": the stored set is the registered one";
    EXPECT_EQ(set->GetPropertyAsString("Title", false), "Stored title");
    EXPECT_EQ(set->GetPropertyAsString("MajorVersion", false), "4");
    EXPECT_FALSE(set->HasProperty("Trademark")) << extension << ": the exclusions hold from the load on";
    EXPECT_FALSE(set->HasProperty("Copyright"));
    EXPECT_TRUE(set->HasProperty("Company"));

    auto li = Find<TKWPropertySetLoadFromINIAction>(Root(loaded));
    ASSERT_EQ(li.size(), 1u);
    EXPECT_EQ(li[0]->FINIFilename, "b.ini");
    EXPECT_FALSE(li[0]->FFailIfFileMissing);
    // The choices and the texts come back as two separate lists with their lines still in step.
    // The %A% is stored as written and is not expanded on the way.
    EXPECT_EQ(li[0]->FValuesToSet.Text(), "Title=True\r\nCompany=True\r\n");
    EXPECT_EQ(li[0]->FSetValuesTo.Text(), "%A%\r\nc\r\n");
    auto sr = Find<TKWPropertySetSaveToRegAction>(Root(loaded));
    ASSERT_EQ(sr.size(), 1u);
    EXPECT_EQ(sr[0]->FRegRoot, 0x80000002u);
    EXPECT_EQ(sr[0]->FRegKey, "Software\\X");
    auto lr = Find<TKWPropertySetLoadFromRegAction>(Root(loaded));
    ASSERT_EQ(lr.size(), 1u);
    EXPECT_EQ(lr[0]->FRegRoot, kHKCU);
    EXPECT_FALSE(lr[0]->FFailIfRegKeyMissing);
    auto lk = Find<TKWPropertySetLoadFromKWDAction>(Root(loaded));
    ASSERT_EQ(lk.size(), 1u);
    EXPECT_TRUE(lk[0]->FFailIfFileMissing);
    auto in = Find<TKWPropertySetIncAction>(Root(loaded));
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0]->FIncrementBy, -3);
    EXPECT_EQ(in[0]->FTheProperty, "MajorVersion");
    auto tv = Find<TKWPropertySetToVariableAction>(Root(loaded));
    ASSERT_EQ(tv.size(), 1u);
    EXPECT_EQ(tv[0]->FChosenProperties.Text(), "MajorVersion\r\nTitle\r\n");
    // Five settings joined into one text for a single comparison: length "2", character "0",
    // prefix "v", suffix "s" and the separator "." that ToOut sets.
    EXPECT_EQ(tv[0]->FPadLength + tv[0]->FPadCharacter + tv[0]->FPrefix + tv[0]->FSuffix + tv[0]->FSeparator, "20vs.");
    EXPECT_EQ(tv[0]->GetPropertySetName(), "V");

    // Written again, the loaded project gives the same file.
    std::string again = Dir + "/again" + extension;
    // Comparing whole files also covers the stored properties that are not checked one by one
    // above. It requires the writer to give the same bytes for the same project.
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter(again)->WriteToFile(loaded, again, TEncoding::UTF8()));
    EXPECT_EQ(ReadFile(again), written) << extension;
  }
}

TEST_F(PropertySetActionTest, DefaultsOfANewAction) {
  // A missing source is an error for INI files and the registry but not for the project
  // information, which has no values before the first build has saved any.
  EXPECT_TRUE(MakeObject<TKWPropertySetLoadFromINIAction>()->FFailIfFileMissing);
  EXPECT_FALSE(MakeObject<TKWPropertySetLoadFromKWDAction>()->FFailIfFileMissing);
  EXPECT_TRUE(MakeObject<TKWPropertySetLoadFromRegAction>()->FFailIfRegKeyMissing);
  // A registry action starts without a usable root, so one has to be chosen before it can open a
  // key.
  EXPECT_EQ(MakeObject<TKWPropertySetLoadFromRegAction>()->FRegRoot, 0u);
  EXPECT_EQ(MakeObject<TKWPropertySetIncAction>()->FIncrementBy, 1);
}

// ---- Set names in a project --------------------------------------------------------------------

TEST_F(PropertySetActionTest, SetNamesStayUniqueInAProject) {
  auto project = NewProject();
  // The first define keeps the name. The second finds it taken in the project and is renamed as
  // soon as it is given the same one.
  auto first = Define(Root(project), "X");
  auto second = Define(Root(project), "X");
  EXPECT_EQ(second->GetPropertySetName(), "Copy_of_X");
  // A define pasted into the project with a name already taken twice over.
  auto pasted = MakeObject<TKWPropertySetDefineAction>();
  pasted->SetPropertySetName("X");
  pasted->SetPropertySetObject(MakeObject<TNumbers>());
  EXPECT_EQ(pasted->GetPropertySetName(), "X") << "outside a project the name is kept";
  // Parent and root object are both set before the name is checked, as this is how the action
  // joins the project. The prefix is repeated until the name is free: X and Copy_of_X are taken,
  // so it becomes Copy_of_Copy_of_X.
  pasted->SetParent(Root(project));
  pasted->SetRootObject(Root(project)->GetRootObject());
  EXPECT_EQ(pasted->GetPropertySetName(), "Copy_of_Copy_of_X");
  EXPECT_EQ(pasted->GetPropertySetObject()->Get_Name(), "Copy_of_Copy_of_X") << "the set always has the action's name";
  auto service = project->GetProjectObjectService();
  EXPECT_EQ(std::dynamic_pointer_cast<IPropertySet>(service->GetRegisteredObject("Copy_of_Copy_of_X", "PropertySetObject")),
            pasted->GetPropertySetObject());

  // Renaming frees the old name; an empty name is ignored.
  first->SetPropertySetName("Y");
  // The set is now registered as Y only. If the old entry stayed, the second define could not take
  // the name X further down.
  EXPECT_EQ(service->GetRegisteredObject("X", "PropertySetObject"), nullptr);
  EXPECT_EQ(first->GetPropertySetObject()->Get_Name(), "Y");
  first->SetPropertySetName("");
  EXPECT_EQ(first->GetPropertySetName(), "Y");
  second->SetPropertySetName("X");
  EXPECT_EQ(second->GetPropertySetName(), "X") << "the name is free again";

  // A define that goes away takes only its own set out of the project.
  pasted.reset();
  // The first two defines are children 0 and 1, so the pasted one is child 2. The test gave up its
  // own reference just above, so that removing the child can end the action and withdraw its set.
  Root(project)->RemoveChildAction(Root(project)->GetChildAction(2));
  EXPECT_EQ(service->GetRegisteredObject("Copy_of_Copy_of_X", "PropertySetObject"), nullptr);
  // X now belongs to the second define, which is still in the project, so its set must stay
  // registered.
  EXPECT_NE(service->GetRegisteredObject("X", "PropertySetObject"), nullptr);
}

TEST_F(PropertySetActionTest, TheCoreRegistersTheElevenActions) {
  auto service = std::dynamic_pointer_cast<ICoreActionServiceEx>(ActionService());
  ASSERT_TRUE(service);
  Lines names;
  for (const auto& category : service->GetCategories())
    if (category->GetName() == "Property Sets")
      for (const auto& t : category->GetActions()) names.push_back(t->GetName());
  // The whole list is compared, so an action that is missing, added or registered in another order
  // fails the test.
  EXPECT_EQ(names, (Lines{"PropertySet define", "PropertySet load from INI file", "PropertySet load from registry",
                          "PropertySet load from proj info", "PropertySet save to INI file", "PropertySet save to Registry",
                          "PropertySet save to proj info", "PropertySet increment value", "PropertySet log current values",
                          "PropertySet assign properties", "PropertySet to Variable"}));
  // These are the names the project files use for the actions. Each must lead to a class, or a
  // reader could not create the action again.
  for (const char* stored : {"action.propertyset.define", "action.propertyset.savetoini", "action.propertyset.savetoregistry",
                             "action.propertyset.savetokwd", "action.propertyset.loadfromini",
                             "action.propertyset.loadfromreg", "action.propertyset.loadfromkwd",
                             "action.propertyset.incvalue", "action.propertyset.logvalues", "action.propertyset.setvalues",
                             "action.propertyset.tovariable"})
    EXPECT_TRUE(TSerializationRegistry::FindClass(stored)) << stored;
}

TEST_F(PropertySetActionTest, Descriptions) {
  // Each action gets only the setting that its description shows; the set name V is added in the
  // loop for all of them.
  auto saveIni = MakeObject<TKWPropertySetSaveToINIAction>();
  saveIni->FINIFilename = "f.ini";
  auto saveReg = MakeObject<TKWPropertySetSaveToRegAction>();
  saveReg->FRegKey = "K";
  auto loadIni = MakeObject<TKWPropertySetLoadFromINIAction>();
  loadIni->FINIFilename = "f.ini";
  auto loadReg = MakeObject<TKWPropertySetLoadFromRegAction>();
  loadReg->FRegKey = "K";
  auto inc = MakeObject<TKWPropertySetIncAction>();
  inc->FTheProperty = "P";
  auto to = MakeObject<TKWPropertySetToVariableAction>();
  to->FKWVariable = "OUT";
  // The texts are compared exactly, including the two blanks after "PropertySet" in some of them.
  // The help topics run from 4700 to 4790 in steps of 10, and define, checked after the loop, has
  // 4690.
  struct Case {
    std::shared_ptr<TPropertySetBaseAction> Action;
    std::string Text;
    int Topic;
  } cases[] = {
      {saveIni, "PropertySet  [ V ] Save To [ f.ini ]", 4700},
      {saveReg, "PropertySet  [ V ] Save To [ K ]", 4710},
      {MakeObject<TKWPropertySetSaveToKWDAction>(), "PropertySet  [ V ] Save to Proj Info", 4720},
      {loadIni, "PropertySet  [ V ] Load From [ f.ini ]", 4730},
      {loadReg, "PropertySet  [ V ] Load From [ K ]", 4740},
      {MakeObject<TKWPropertySetLoadFromKWDAction>(), "PropertySet  [ V ] Load From Proj Info", 4750},
      {inc, "PropertySet [ V ] increment [ P ]", 4760},
      {MakeObject<TKWPropertySetLogAction>(), "PropertySet log current values [ V ]", 4770},
      {MakeObject<TKWPropertySetSetValuesAction>(), "PropertySet assign properties [ V ]", 4780},
      {to, "PropertySet  [ V ] To Variable [ OUT ]", 4790},
  };
  for (const auto& c : cases) {
    c.Action->SetPropertySetName("V");
    EXPECT_EQ(c.Action->GetFormattedDescription(), c.Text);
    EXPECT_EQ(c.Action->GetHelpTopicID(), c.Topic) << c.Text;
    EXPECT_EQ(c.Action->GetQuickHelpFilename(), "PropertySets.html");
  }
  auto define = MakeObject<TKWPropertySetDefineAction>();
  define->SetPropertySetName("V");
  EXPECT_EQ(define->GetFormattedDescription(), "PropertySet define [ V ]");
  EXPECT_EQ(define->GetHelpTopicID(), 4690);
  EXPECT_EQ(define->GetQuickHelpFilename(), "PropertySets.html");
}

} // namespace
