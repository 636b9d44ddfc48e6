/*
 * Tests the option list from registration to disk: loading objects from the user and machine ini
 * files, saving them, failing part-way, rebuilding the list, and finding objects by name. Small
 * option classes registered by the fixture play the part of real ones. A typical test writes a
 * file, fetches an object through Object, which builds and loads the list if needed, changes it,
 * calls SaveOptions and compares the whole file text. Other tests cover icons, pages, script
 * access, variable listing and validation errors.
 */
#include <gtest/gtest.h>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Core/Scripting/Orvel.Core.Scripting.OptionsAPI.h"
#include "OptionsTestSupport.h"

using namespace Orvel;
using KWTest::TOptionFilesTest;

namespace {

// A per-user option class with an older section name; it can be made to fail half-way through
// saving.
class TUserToolOptions : public TKWOptionsObjectOf<TUserToolOptions> {
public:
  static std::string GetName() { return "User Tool"; }
  static std::string GetCategory() { return "Tests"; }
  static std::string RegGetSearchKeyWords() { return "tool path"; }
  TKWOptionType GetOptionType() const override { return ktUser; }
  std::string GetOptionKey() const override { return "UserTool"; }
  // The section to read when the file has no UserTool section yet.
  std::string GetOldVersionOptionKey() const override { return "OldUserTool"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override {
    TKWOptionsObject::SaveOptions(writer);
    writer->WriteString("Path", Path);
    // Throws between the two entries, so Path has already been written and Level has not when the
    // save fails.
    if (FailSaving) throw Exception("disk full");
    writer->WriteInteger("Level", Level);
  }
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override {
    TKWOptionsObject::LoadOptions(reader);
    Path = reader->ReadString("Path", "");
    Level = reader->ReadInteger("Level", 0);
  }
  // The rebuild test changes Path through Set and then expects the list to be modified; other
  // tests assign the field directly, and SaveOptions still writes it.
  void SetPath(const std::string& value) { Set(Path, value); }
  std::string Path;
  int Level = 0;
  // Static, so a test can switch it without an instance and it applies to whichever object the
  // list holds. It also survives from test to test, which is why SetUp resets it.
  static inline bool FailSaving = false;
};

// Leaves the option type at its default, so its section goes to the machine file.
class TMachineToolOptions : public TKWOptionsObjectOf<TMachineToolOptions> {
public:
  static std::string GetName() { return "Machine Tool"; }
  static std::string GetCategory() { return "Tests"; }
  // The backslash is part of a single section name, written as [Tools\Machine].
  std::string GetOptionKey() const override { return "Tools\\Machine"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override {
    TKWOptionsObject::SaveOptions(writer);
    writer->WriteString("Exe", Exe);
    if (FailSaving) throw Exception("refused");
  }
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override {
    TKWOptionsObject::LoadOptions(reader);
    Exe = reader->ReadString("Exe", "");
  }
  std::string Exe;
  static inline bool FailSaving = false;
};

// Not registered by the fixture, so tests can use it as a class that arrives late or was never
// registered.
class TLaterOptions : public TKWOptionsObjectOf<TLaterOptions> {
public:
  static std::string GetName() { return "Later"; }
  static std::string GetCategory() { return "Tests"; }
  std::string GetOptionKey() const override { return "Later"; }
};

// Fetches the object from the current list, building the list on first use. A pointer obtained
// before a rebuild still refers to the old list's object, so fetch again afterwards.
template <class T>
std::shared_ptr<T> Object() {
  return std::dynamic_pointer_cast<T>(OptionsService()->GetOptionsObject(T::GetCategory(), T::GetName()));
}

// Returns a fixed text when nothing is thrown, so a comparison with an expected message fails
// readably.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no exception";
}

class OptionListTest : public TOptionFilesTest {
protected:
  void SetUp() override {
    // Must run before the registrations, because it releases the options service that holds them.
    TOptionFilesTest::SetUp();
    TUserToolOptions::FailSaving = false;
    TMachineToolOptions::FailSaving = false;
    RegisterOptions<TUserToolOptions>();
    RegisterOptions<TMachineToolOptions>();
  }
};

} // namespace

TEST_F(OptionListTest, LoadsFromTheOldSectionAndMovesItOnSave) {
  // Only the old section exists, so the object is loaded from it and marked as upgraded.
  WriteFile(UserFile, "[OldUserTool]\r\nPath=/opt/tool\r\nLevel=3\r\n[Unrelated]\r\nA=1\r\n");
  auto tool = Object<TUserToolOptions>();
  ASSERT_TRUE(tool);
  EXPECT_TRUE(tool->GetWasUpgraded());
  EXPECT_EQ(tool->Path, "/opt/tool");
  EXPECT_FALSE(tool->IsModified());
  // Writes the object although it is not modified; this is what moves the values. The old section
  // disappears, the new one is appended, and the unrelated section stays.
  OptionsList()->SaveOptions(false, false);
  EXPECT_EQ(FileText(UserFile), "[Unrelated]\r\nA=1\r\n\r\n[UserTool]\r\nPath=/opt/tool\r\nLevel=3\r\n\r\n");
}

TEST_F(OptionListTest, MachineObjectsAreReportedWhenTheMachineFileIsNotWritable) {
  TKWOptionsList::SetMachineFileWritableCheck([] { return false; });
  Object<TUserToolOptions>()->Path = "u";
  Object<TMachineToolOptions>()->Exe = "m";
  EXPECT_EQ(MessageOf([] { OptionsList()->SaveOptions(false, false); }),
            "\r\nThe following options could not be saved: \r\nMachine Tool (failed writing to Kilnworth INI)");
  EXPECT_EQ(FileText(UserFile), "[UserTool]\r\nPath=u\r\nLevel=0\r\n\r\n") << "user objects are written";
  EXPECT_FALSE(std::filesystem::exists(MachineFile));

  // The first argument forces the save past the writable check, which still answers false here.
  EXPECT_NO_THROW(OptionsList()->SaveOptions(true, false));
  EXPECT_EQ(FileText(MachineFile), "[Tools\\Machine]\r\nExe=m\r\n\r\n") << "forced: written";
}

TEST_F(OptionListTest, AnObjectThatFailsToSaveKeepsItsStoredValues) {
  // Keep is an entry the class never writes. Its survival shows that the failed save restores the
  // whole section, not just the known values.
  WriteFile(UserFile, "[UserTool]\r\nPath=old\r\nLevel=7\r\nKeep=me\r\n");
  WriteFile(MachineFile, "[Tools\\Machine]\r\nExe=old.exe\r\n");
  auto tool = Object<TUserToolOptions>();
  tool->Path = "partial";
  TUserToolOptions::FailSaving = true;
  Object<TMachineToolOptions>()->Exe = "new.exe";
  // A failing user object is collected into this message and saving goes on, so the machine object
  // is still written.
  EXPECT_EQ(MessageOf([] { OptionsList()->SaveOptions(false, false); }),
            "\r\nThe following options could not be saved: \r\nUser Tool (failed writing to Kilnworth User INI)");
  EXPECT_EQ(FileText(UserFile), "[UserTool]\r\nPath=old\r\nLevel=7\r\nKeep=me\r\n\r\n");
  EXPECT_EQ(FileText(MachineFile), "[Tools\\Machine]\r\nExe=new.exe\r\n\r\n") << "the other objects are saved";

  // A machine object that fails ends the call; neither this save nor a later commit erases its
  // section.
  TUserToolOptions::FailSaving = false;
  TMachineToolOptions::FailSaving = true;
  EXPECT_EQ(MessageOf([] { OptionsList()->SaveOptions(false, false); }), "refused");
  // A second writer on the same file: if the failed save had left the section erased in the shared
  // file image, this commit would write that loss to disk.
  auto store = NewOptionsWriter(ktMachine);
  store->SetKey("Other", false);
  store->WriteInteger("X", 1);
  store->Commit();
  EXPECT_EQ(FileText(MachineFile), "[Tools\\Machine]\r\nExe=new.exe\r\n\r\n[Other]\r\nX=1\r\n\r\n");
}

TEST_F(OptionListTest, ARegistrationAfterTheListWasBuiltRebuildsItFromTheFiles) {
  WriteFile(UserFile, "[UserTool]\r\nPath=stored\r\n");
  auto first = OptionsList();
  Object<TUserToolOptions>()->SetPath("unsaved");
  EXPECT_TRUE(first->IsModified());
  // The class is already in the list, so the list is kept, along with the unsaved change.
  RegisterOptions<TUserToolOptions>();
  EXPECT_EQ(OptionsList()->GetOptionsCount(), 2) << "a second registration changes nothing";
  // A new class discards the built list. The next OptionsList call loads everything from the files
  // again, so the unsaved path is lost.
  RegisterOptions<TLaterOptions>();
  auto second = OptionsList();
  // Holding the first list keeps its address from being reused, so the pointers can be compared.
  EXPECT_NE(first, second);
  EXPECT_EQ(second->GetOptionsCount(), 3);
  EXPECT_EQ(Object<TUserToolOptions>()->Path, "stored");
  EXPECT_FALSE(second->IsModified());
}

TEST_F(OptionListTest, FindsObjectsByNameThenBySection) {
  // Names are tried before sections, ignoring case, and a part is enough. Tool occurs in both
  // names and gives the object registered first; s\Mach occurs only in the section name
  // Tools\Machine.
  struct TCase {
    const char* Text;
    const char* Found;
  } cases[] = {
      {"user tool", "User Tool"}, {"Machine Tool", "Machine Tool"}, {"machine", "Machine Tool"},
      {"Tool", "User Tool"},      {"s\\Mach", "Machine Tool"},      {"Nothing", ""},
  };
  for (const auto& c : cases) {
    auto found = OptionsService()->FindOptionsObject(c.Text);
    EXPECT_EQ(found ? found->GetOptionsName() : "", c.Found) << c.Text;
  }
  // The list holds two objects, so index 5 is out of range and gives null instead of an exception.
  EXPECT_EQ(OptionsList()->GetItem(5), nullptr);
  EXPECT_EQ(OptionsService()->GetOptionsObject("Tests", "Unknown"), nullptr);
}

TEST_F(OptionListTest, WritesTheVersionToTheMachineFile) {
  // The second argument asks for the version entry, while the first leaves the save unforced.
  OptionsList()->SaveOptions(false, true);
  EXPECT_NE(FileText(MachineFile).find("[Kilnworth]\r\nKWVersion=7.0.0.2101\r\n"), std::string::npos);
}

TEST_F(OptionListTest, KeepsOnlyIconsOfSixteenBySixteenPixels) {
  SetIsIDE();
  ActionImageResources::AddPng("TESTICON16", TKWBitmap::Blank(16, 16));
  ActionImageResources::AddBitmap("TESTICON32", TKWBitmap::Blank(32, 32));
  // An icon of the wrong size does not stop the registration; it is just left without a bitmap.
  RegisterOptions<TLaterOptions>("TESTICON32");
  auto info = OptionsDef()->GetOptionInfoFor(Object<TLaterOptions>());
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->Bitmap.has_value());
  EXPECT_EQ(info->Name, "Tests\\Later");

  // Releasing the service drops its registrations, including the fixture's two, so the same class
  // can be registered with another icon and the count below is 1.
  TCoreIoC::ReleaseSingleton<IOptionsService>();
  RegisterOptions<TLaterOptions>("TESTICON16");
  auto def = OptionsDef();
  ASSERT_EQ(def->GetOptionInfoCount(), 1);
  EXPECT_TRUE(def->GetOptionInfo(0)->Bitmap.has_value());
  EXPECT_EQ(def->GetOptionInfo(1), nullptr);
}

TEST_F(OptionListTest, PagesAreAddedToTheRegistration) {
  const TOptionPages pages{&TObject::StaticClassInfo()};
  // Pages can be added by class or by object, and both calls reach the same registration. The same
  // page class given twice is not merged, hence the count of 2.
  OptionsService()->RegisterOptionPages(OptionsClassOf<TUserToolOptions>(), pages);
  OptionsService()->RegisterObjectOptionPages(Object<TUserToolOptions>(), pages);
  OptionsService()->RegisterOptionPages(OptionsClassOf<TLaterOptions>(), pages);
  auto info = OptionsDef()->GetOptionInfoFor(Object<TUserToolOptions>());
  EXPECT_EQ(info->PageClassCount(), 2);
  EXPECT_EQ(info->SearchKeyWords, "tool path");
  EXPECT_EQ(OptionsDef()->GetOptionInfoCount(), 2) << "pages for an unregistered class register nothing";
}

TEST_F(OptionListTest, ScriptsReachOptionObjectsThroughTheGlobalWrapper) {
  // The recording service has to be in place before the script API registers its wrapper with it.
  // It is shared by the whole test program, so only the last recorded entry is checked.
  auto scripting = KWTest::RecordingScripting();
  InitOptionsService();
  RegisterOptionsScriptAPI();
  ASSERT_FALSE(scripting->Wrappers.empty());
  EXPECT_EQ(scripting->Wrappers.back(), &TOptionsAPIGlobalWrapper::StaticClassInfo());

  TOptionsAPIGlobalWrapper wrapper;
  Variant found = wrapper.GetOptionsObject("Machine Tool");
  EXPECT_EQ(std::dynamic_pointer_cast<IKWOptionsObject>(found.AsInterface()), Object<TMachineToolOptions>());
  ASSERT_FALSE(scripting->Wrapped.empty());
  EXPECT_FALSE(scripting->Wrapped.back().second) << "the script does not own the object";
  EXPECT_TRUE(wrapper.GetOptionsObject("No such options").IsNull());
}

TEST_F(OptionListTest, AFailingLoadKeepsNoList) {
  // Fails while loading, so building the list fails. The second call must throw the same message,
  // which shows that no partly built list was kept.
  struct TBroken : TKWOptionsObjectOf<TBroken> {
    static std::string GetName() { return "Broken"; }
    static std::string GetCategory() { return "Tests"; }
    std::string GetOptionKey() const override { return "Broken"; }
    void LoadOptions(const std::shared_ptr<IKWOptionsReader>&) override { throw Exception("cannot load"); }
  };
  RegisterOptions<TBroken>();
  EXPECT_EQ(MessageOf([] { OptionsList(); }), "cannot load");
  EXPECT_EQ(MessageOf([] { OptionsList(); }), "cannot load") << "the next use tries again";
}

TEST(OptionStringExpandTest, ListsVariablesOfTheGlobalScopes) {
  auto env = MakeObject<TVariableNamespace>();
  env->SetNameSpaceScope(vtEnvironment);
  auto sys = MakeObject<TVariableNamespace>();
  sys->SetNameSpaceScope(vtSystem);
  // The source set below hands out only the system namespace; the environment variables are
  // reached through this parent link.
  sys->SetParentNamespace(env);
  env->AddVariable("HOME_DIR", "", btString, "", "/home/u", false, false, false, "", "");
  env->AddVariable("ENV_MACRO", "", btString, "", "%HOME_DIR%/x", false, true, false, "", "");
  sys->AddSystemVariable("SYSDIR", "", btString, "/usr/bin", "");
  env->AddVariable("SECRET", "", btPassword, "", "p%w", false, false, false, "", "");
  TOptionStringExpand::SetNamespaceSource([sys] { return std::static_pointer_cast<IVariableNameSpace>(sys); });
  TOptionStringExpand expand;

  TStringList list;
  // With both flags true, the system variable and the macro are left out and each entry carries
  // its type, as in HOME_DIR=btString.
  expand.GetVariablesList(list, true, {}, true, {});
  EXPECT_EQ(list.IndexOf("SYSDIR=btString"), -1);
  EXPECT_EQ(list.IndexOf("ENV_MACRO=btString"), -1);
  EXPECT_GE(list.IndexOf("HOME_DIR=btString"), 0);
  list.Clear();
  // With both flags false the entries are bare names, and the type set limits the list to
  // passwords.
  expand.GetVariablesList(list, false, {}, false, TVariableTypes{btPassword});
  EXPECT_EQ(list.CommaText(), "SECRET");

  // Gives name and value pairs; a password's value is replaced by asterisks.
  expand.GetVariablesNameDefaultValuePairs(list);
  EXPECT_GE(list.IndexOf("SECRET=*****"), 0) << "a secret is never shown";
  EXPECT_GE(list.IndexOf("SYSDIR=/usr/bin"), 0);
  EXPECT_EQ(expand.ExpandString("", true), "");
  // The source is static and its lambda keeps the namespaces alive, so it is cleared for later
  // tests.
  TOptionStringExpand::SetNamespaceSource(nullptr);
}

TEST_F(OptionListTest, AMissingMachineFileIsSavedOnlyWhenForced) {
  // Removes the fixture's check, which always answers true, so the list's own check of the file is
  // used.
  TKWOptionsList::SetMachineFileWritableCheck(nullptr);
  // A file of its own, so the answer (kept for the process) belongs to this test.
  MachineFile = Folder / "other-machine/Kilnworth8.ini";
  TKWOptionsStore::SetFileName(ktMachine, MachineFile);
  Object<TMachineToolOptions>()->Exe = "m";
  const std::string message = "\r\nThe following options could not be saved: \r\nMachine Tool (failed writing to Kilnworth INI)";
  EXPECT_EQ(MessageOf([] { OptionsList()->SaveOptions(false, false); }), message);
  EXPECT_NO_THROW(OptionsList()->SaveOptions(true, false));
  EXPECT_EQ(FileText(MachineFile), "[Tools\\Machine]\r\nExe=m\r\n\r\n");
  // The forced save has created the file by now, yet the unforced save is refused again because
  // the first answer is kept.
  EXPECT_EQ(MessageOf([] { OptionsList()->SaveOptions(false, false); }), message)
      << "the file did not exist when first asked";
}

TEST_F(OptionListTest, AValidationErrorNamesTheOptionsPageItPointsAt) {
  TKWActionValidationError error("id", "desc", "list", "List", 0);
  // The error keeps a link to the options object, from which GetErrorOption takes the page name.
  // With no object, as in the next entry, the name is empty.
  error.AddError("ToolPath", "not found", Object<TUserToolOptions>());
  error.AddError("Other", "bad", nullptr);
  EXPECT_EQ(error.GetErrorOption(0), "User Tool");
  EXPECT_EQ(error.GetErrorOption(1), "");
}
