// The COM reference fix over the registry store: the component's ProgID leads to its type
// library, whose highest registered version is written into the project's reference.
#include "DotNetTestSupport.h"

#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Packages/KWDotNetFrameWork/KWDotNetComRefAction.h"

namespace {

// Runs the COM reference fix on a small project file against a registry store kept in the test's
// own folder, then reads the file and the log back. Register lays the chain that the action
// follows: a ProgID names a class, the class names a type library, and that library's subkeys are
// its versions. The fixture has to point the store at its folder before a key is written. The
// looping tests delete the TypeLib tree first, so a version from one case cannot win in the next.
const std::string kClsid = "{11111111-2222-3333-4444-555555555555}";
const std::string kLib = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

// The reference starts with a zero Guid and version 8.0, which no case expects, so a match can
// only come from the action's own writing.
const std::string kVSProject =
    "<VisualStudioProject>\n  <CSHARP SchemaVersion=\"2.0\">\n    <Build>\n      <References>\n"
    "        <Reference Name=\"Word\" Guid=\"{00000000-0000-0000-0000-000000000000}\" VersionMajor=\"8\" VersionMinor=\"0\" "
    "WrapperTool=\"tlbimp\"/>\n      </References>\n    </Build>\n  </CSHARP>\n</VisualStudioProject>\n";

// Here the Guid and the versions are child elements and not attributes. The caller passes them in,
// so a test can leave one out.
std::string MSBuildProject(const std::string& children) {
  return "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n  <ItemGroup>\n"
         "    <COMReference Include=\"Word\">\n" + children + "    </COMReference>\n  </ItemGroup>\n</Project>\n";
}

class ComRefTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    ::setenv("KW_REGISTRY_HOME", (Dir / "registry").c_str(), 1);
  }
  // The variable belongs to the whole process; left set, it would send later tests in the same
  // program to this folder.
  void TearDown() override {
    ::unsetenv("KW_REGISTRY_HOME");
    DotNetTest::TearDown();
  }
  // With an empty list the class still points to kLib, but no TypeLib key is made. A failed ASSERT
  // leaves only this helper, and the calling test goes on.
  void Register(const std::vector<std::string>& versions) {
    ASSERT_TRUE(RegSetString(HKEY::HKEY_CLASSES_ROOT, "Word.Document\\Clsid\\", kClsid));
    ASSERT_TRUE(RegSetString(HKEY::HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\TypeLib\\", kLib));
    for (const auto& v : versions) ASSERT_TRUE(RegCreateKey(HKEY::HKEY_CLASSES_ROOT, "TypeLib\\" + kLib + "\\" + v));
  }
  std::shared_ptr<TKWDotNetComReferenceFixAction> Action(const std::string& file) {
    return Make<TKWDotNetComReferenceFixAction>({{"ProgID", "Word.Document"}, {"ReferenceName", "Word"}, {"ProjectFile", file}});
  }
};

TEST_F(ComRefTest, TheHighestRegisteredVersionIsWrittenIntoTheReference) {
  // Key names are read as hexadecimal and written as decimal, so a.1 becomes major 10, minor 1. A
  // key that is no version, such as Flags, is passed over.
  struct Case {
    std::vector<std::string> Keys;
    std::string Major, Minor;
  } cases[] = {
      {{"1.0", "1.2", "2.0"}, "2", "0"},
      // The minor number ranks as a decimal fraction, so ten (1.a) stays below two.
      {{"1.2", "1.a"}, "1", "2"},
      {{"a.1"}, "10", "1"},
      {{"Flags", "3.1"}, "3", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Keys));
    // Without this, 2.0 from the first case would still rank highest in the second, which expects
    // 1.2.
    RegDelKeyTree(HKEY::HKEY_CLASSES_ROOT, "TypeLib");
    Register(c.Keys);
    const auto file = Dir / "App.csproj";
    WriteFile(file, kVSProject);
    ASSERT_TRUE(Run(Action(file.string()))) << Dump();
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("Guid=\"" + kLib + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("VersionMajor=\"" + c.Major + "\" VersionMinor=\"" + c.Minor + "\""), std::string::npos) << text;
    EXPECT_TRUE(Logged("Project Reference for Word Updated OK.", TStatusTag::Success)) << Dump();
  }
}

TEST_F(ComRefTest, AnMSBuildReferenceIsUpdatedInItsChildElements) {
  Register({"1.0", "2.5"});
  const auto file = Dir / "App.csproj";
  WriteFile(file, MSBuildProject("      <Guid>{0}</Guid>\n      <VersionMajor>1</VersionMajor>\n      <VersionMinor>0</VersionMinor>\n"));
  ASSERT_TRUE(Run(Action(file.string()))) << Dump();
  const std::string text = ReadFile(file);
  // The list needs one element type: the first item is already a std::string through the +, so the
  // literals are wrapped to match it.
  for (const std::string& part : {"<Guid>" + kLib + "</Guid>", std::string("<VersionMajor>2</VersionMajor>"),
                                  std::string("<VersionMinor>5</VersionMinor>")})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // Without the Guid element the versions are still written and reported as updated.
  WriteFile(file, MSBuildProject("      <VersionMajor>1</VersionMajor>\n      <VersionMinor>0</VersionMinor>\n"));
  ASSERT_TRUE(Run(Action(file.string()))) << Dump();
  // The missing element is logged as an error, yet the run still succeeds, so an error line alone
  // does not mean that the action failed.
  EXPECT_TRUE(Logged("Unable to locate guid key in reference!", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("Project Reference for Word Updated OK.", TStatusTag::Success)) << Dump();
  EXPECT_NE(ReadFile(file).find("<VersionMajor>2</VersionMajor>"), std::string::npos);
}

TEST_F(ComRefTest, FailuresLeaveTheProjectFileAsItWas) {
  struct Case {
    const char* Name;
    std::string File;
    std::vector<std::string> Keys;
    bool ReadOnly;
    std::vector<std::string> Messages;
  } cases[] = {
      {"a version 0.0 alone", "App.csproj", {"0.0"}, false,
       {"Unable to determine current version of TypeLib...", "Unable to update reference!"}},
      {"no version keys", "App.csproj", {}, false, {"Unable to update reference!"}},
      {"a device project", "App.csdproj", {}, false, {"Project type is not supported by this action!"}},
      // Read only is found before the registry is read (nothing is registered here).
      {"read only", "App.vbproj", {}, true, {"Cannot update project file, file is read only"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RegDelKeyTree(HKEY::HKEY_CLASSES_ROOT, "TypeLib");
    // Cutting the ProgID leaves nothing to look up for the read-only case, whatever the earlier
    // cases registered.
    RegDelKeyTree(HKEY::HKEY_CLASSES_ROOT, "Word.Document");
    if (!c.ReadOnly) Register(c.Keys);
    // Register makes no library key for an empty list, so it is added here: the library exists but
    // has no versions under it.
    if (std::string(c.Name) == "no version keys") RegCreateKey(HKEY::HKEY_CLASSES_ROOT, "TypeLib\\" + kLib);
    const auto file = Dir / c.File;
    WriteFile(file, kVSProject);
    if (c.ReadOnly) fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(Run(Action(file.string())));
    for (const auto& m : c.Messages) EXPECT_TRUE(Logged(m, TStatusTag::Error)) << m << "\n" << Dump();
    // The lookup is expected for the two version cases only. The device project is turned away by
    // its type before it, although its ProgID is registered.
    const bool registryRead = !c.ReadOnly && std::string(c.File) != "App.csdproj";
    EXPECT_EQ(LoggedContaining("Checking registry"), registryRead) << Dump();
    // Comparing the whole text also catches a file that was saved again with the same values but
    // another layout.
    EXPECT_EQ(ReadFile(file), kVSProject);
    fs::permissions(file, fs::perms::owner_all);
  }
}

} // namespace
