/*
 * Tests version information in both directions. Containers are filled by setters or from a
 * property set, and GenerateVersionInfoRC turns them into resource script lines, expanding values
 * through a callback given to the container. One test compiles such a script into a real DLL with
 * external tools and reads the values back, so the writer and the reader are checked against each
 * other. The fakes below stand in for the action and the property set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Core/ProjectObjects/Orvel.VersionInfo.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

// Keeps every message it is sent so that a test can check what was reported. It never signals a
// stop, and expansion returns the text unchanged.
class TRecordingAction : public IKWActionInternal {
public:
  bool TryExpandExpression(const std::string&, const std::string& text, std::string& result, bool) override {
    result = text;
    return true;
  }
  void SendMessage(const std::string& text, TStatusTag) override { Messages.push_back(text); }
  bool IsStopSignalled() const override { return false; }
  Variant GetVariableValue(const std::string&) override { return Variant(""); }
  std::vector<std::string> Messages;
};

// A version property set as the property-set service would hand it over.
class TFakePropertySet : public IPropertySet {
public:
  TFakePropertySet(std::string type, std::vector<std::pair<std::string, std::string>> values)
      : FType(std::move(type)), FValues(std::move(values)) {}
  std::string Get_Category() override { return "PropertySetObject"; }
  std::string Get_Name() override { return "Version"; }
  void Set_Name(const std::string&) override {}
  void Reset() override {}
  std::string TypeName() override { return FType; }
  std::string GetPropertyAsString(const std::string& name, bool) override {
    // The first entry with exactly this name wins, and an unknown name gives an empty string.
    for (auto& [n, v] : FValues)
      if (n == name) return v;
    return {};
  }
  // A property listed with an empty value counts as absent, because only the text is looked at.
  bool HasProperty(const std::string& name) override { return !GetPropertyAsString(name, false).empty(); }
  void SetPropertyAsString(const std::string&, const std::string&, bool) override {}
  Variant GetObject() override { return Variant(); }
  std::string GetPropertyList() override {
    TStringList names;
    for (auto& [n, v] : FValues) names.Add(n);
    return names.CommaText();
  }
  bool CanAcceptValue(const std::string&, const std::string&, std::string&) override { return true; }
  std::string ToString() override { return FType; }
  std::shared_ptr<IStringsObject> Get_ExcludedProperties() override { return nullptr; }
  std::shared_ptr<IStringsObject> Get_GetMemberNames() override { return nullptr; }
  std::string GetPropertyAlias(const std::string& name) override { return name; }
  std::string GetPropertyListEx(bool) override { return GetPropertyList(); }

private:
  std::string FType;
  std::vector<std::pair<std::string, std::string>> FValues;
};

// An expansion callback that succeeds and passes each value through as it is, so the generated
// text depends on the generator alone.
TVersionExpandProc Identity() {
  return [](const std::string&, const std::string& v, std::string& r, bool) {
    r = v;
    return true;
  };
}

// Ends each line with "\n" whatever line break the list itself uses, which is why the expected
// script below also ends in one.
std::string Lines(const TStringList& l) {
  std::string out;
  for (int i = 0; i < l.Count(); ++i) out += l[i] + "\n";
  return out;
}

// The process id keeps test processes running side by side apart. The caller has to remove the
// folder.
fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("kw-versioninfo-" + name + "-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

} // namespace

TEST(VersionInfoTest, GeneratesTheResourceScriptByteForByte) {
  TVersionInfoContainer vi(Identity());
  vi.SetMajorVersion(1);
  vi.SetMinorVersion(2);
  vi.SetReleaseVersion(3);
  vi.SetBuildVersion(4);
  vi.SetVersionInfoKey("CompanyName", "Kiln Co");
  vi.SetVersionInfoKey("ProductName", "Tool");
  TStringList lines;
  // With true as the last argument the script opens with the "1 VERSIONINFO" line; with false it
  // starts at FILEVERSION, so line indexes in the next test are one lower.
  ASSERT_TRUE(TVersionInfo::GenerateVersionInfoRC(vi, lines, "tool", true));
  EXPECT_EQ(Lines(lines),
            "1 VERSIONINFO\n"
            "FILEVERSION 1,2,3,4\n"
            "PRODUCTVERSION 1,2,3,4\n"
            "FILEFLAGSMASK 0x3FL\n"
            "FILEFLAGS 0x00L\n"
            "FILEOS 0x40004L\n"
            "FILETYPE 0x1L\n"
            "FILESUBTYPE 0x00L\n"
            "BEGIN\n"
            "    BLOCK \"StringFileInfo\"\n"
            "    BEGIN\n"
            "         BLOCK \"040904E4\"\n"
            "         BEGIN\n"
            "              VALUE \"CompanyName\", \"Kiln Co\\0\"\n"
            "              VALUE \"ProductName\", \"Tool\\0\"\n"
            "              VALUE \"FileVersion\", \"1.2.3.4\\0\"\n"
            "              VALUE \"ProductVersion\", \"\\0\"\n"
            "         END\n"
            "    END\n"
            "    BLOCK \"VarFileInfo\"\n"
            "    BEGIN\n"
            "         VALUE \"Translation\", 0x0409, 1252\n"
            "    END\n"
            "END\n");
}

TEST(VersionInfoTest, ScriptRulesForVersionsFlagsAndKeys) {
  TVersionInfoContainer vi(Identity());
  vi.SetLinkFileAndProductVersion(false);
  // The numbers are picked out of the surrounding text and read as integers, so "01" gives 1 and
  // both version lines show 2,1,3,4.
  vi.SetProductVersion("release-2.01.3.4-beta");
  vi.SetIsDriverFileType(true);
  // The file types exclude each other: choosing DLL clears the driver type set just before, and
  // FILETYPE becomes 0x2L.
  vi.SetIsDLLFileType(true);
  EXPECT_FALSE(vi.GetIsDriverFileType());
  vi.SetIsDebugFlag(true);
  vi.SetIsSpecialFlag(true);
  vi.SetVersionInfoKey("Blank", "  ");
  // The callback leaves $(ModuleName) alone, so its replacement by "mod" in the result is done by
  // the generator, from the module name passed to it.
  vi.SetVersionInfoKey("Comments", "say \"hi\" \\ $(ModuleName)");
  TStringList lines;
  ASSERT_TRUE(TVersionInfo::GenerateVersionInfoRC(vi, lines, "mod", false));
  std::string text = Lines(lines);
  EXPECT_EQ(lines[0], "FILEVERSION 2,1,3,4");
  EXPECT_EQ(lines[1], "PRODUCTVERSION 2,1,3,4");
  // Debug contributes 0x01 and special 0x20, together 0x21.
  EXPECT_EQ(lines[3], "FILEFLAGS 0x21L");
  EXPECT_EQ(lines[5], "FILETYPE 0x2L");
  EXPECT_EQ(text.find("Blank"), std::string::npos) << "a blank value gives no line";
  // Quotes and backslashes cannot end the string or add statements.
  EXPECT_NE(text.find("VALUE \"Comments\", \"say \"\"hi\"\" \\\\ mod\\0\""), std::string::npos) << text;

  // A failed expansion stops the writing.
  TVersionInfoContainer failing([](const std::string& p, const std::string&, std::string&, bool) { return p != "ProductVersion"; });
  TStringList none;
  EXPECT_FALSE(TVersionInfo::GenerateVersionInfoRC(failing, none, "m", true));
  // The opening line written before the failure stays in the list, so callers must go by the
  // result and not by whether there are lines.
  EXPECT_EQ(none.Count(), 1);
  bool called = false;
  TVersionInfoContainer handled(Identity());
  // The callback can take over the work by setting its last argument. The generator then returns
  // false as well, so false does not always mean that an expansion failed.
  EXPECT_FALSE(TVersionInfo::GenerateVersionInfoRC(handled, none, "m", false, [&](std::string&, std::string&, bool& h) {
    called = true;
    h = true;
  }));
  EXPECT_TRUE(called);
}

TEST(VersionInfoTest, LoadsFromAVersionPropertySet) {
  TVersionInfoContainer vi;
  // "x" is no number and is expected to load as 0, while "Custom" is not a known property and ends
  // up among the keys.
  TFakePropertySet numbers("Win32 Version Numbers", {{"Name", "v"}, {"MajorVersion", "3"}, {"BuildVersion", "x"},
                                                      {"FileFlagDebug", "True"}, {"SpecialBuild", "True"}, {"Custom", "c"},
                                                      {"AutoUpdateFileVersionString", "maybe"}});
  // Set to false first, so that the true expected below can only come from the loader.
  vi.SetAutoUpdateFileVersionString(false);
  TVersionInfo::LoadFromPropertySet(numbers, vi);
  EXPECT_EQ(vi.GetMajorVersion(), 3);
  EXPECT_EQ(vi.GetBuildVersion(), 0);
  EXPECT_TRUE(vi.GetIsDebugFlag());
  EXPECT_TRUE(vi.GetIsSpecialFlag());
  EXPECT_TRUE(vi.GetAutoUpdateFileVersionString()) << "an unreadable flag takes its default";
  // The single SpecialBuild property shows up as the special flag and under two keys,
  // SpecialBuildDetails and SpecialBuild.
  EXPECT_EQ(vi.Keys().Values("SpecialBuildDetails"), "True");
  EXPECT_EQ(vi.Keys().Values("Custom"), "c");
  // The special flag governs the "SpecialBuild" key, not the key of the last property walked.
  EXPECT_EQ(vi.Keys().Values("SpecialBuild"), "True");
  // A property that has a field of its own leaves no key behind.
  EXPECT_EQ(vi.Keys().Values("AutoUpdateFileVersionString"), "");

  // The type name decides whether a set is accepted; an unexpected one is refused even when it
  // holds no properties.
  TFakePropertySet wrong("Dot Net Numbers", {});
  EXPECT_THROW(TVersionInfo::LoadFromPropertySet(wrong, vi), EAssertionFailed);
  TFakePropertySet info("Win32 Version Info", {{"CompanyName", "K"}});
  TVersionInfo::LoadFromPropertySet(info, vi);
  EXPECT_EQ(vi.GetVersionInfoKeys(), "CompanyName=K\r\n") << "the info set replaces the keys";
}

TEST(VersionInfoTest, ReadsTheVersionResourceOfARealDll) {
  // The shell returns nonzero when either tool is missing, and the test is then skipped instead of
  // failing.
  if (std::system("command -v llvm-rc >/dev/null && command -v lld-link >/dev/null") != 0)
    GTEST_SKIP() << "llvm-rc and lld-link are installed by Scripts/install-deps";
  fs::path dir = TempDir("dll");
  TVersionInfoContainer vi(Identity());
  vi.SetMajorVersion(7);
  vi.SetMinorVersion(6);
  vi.SetReleaseVersion(5);
  // Above 32767 on purpose to the test's benefit: read as a signed 16-bit number, 40000 would come
  // back as -25536.
  vi.SetBuildVersion(40000);
  vi.SetVersionInfoKey("CompanyName", "Kiln Co");
  vi.SetVersionInfoKey("LegalCopyright", "(c) K\xC3\xBC" "nstler");
  vi.SetVersionInfoKey("Special", "only here");
  TStringList lines;
  ASSERT_TRUE(TVersionInfo::GenerateVersionInfoRC(vi, lines, "v", true));
  {
    // The inner scope closes the stream, so the script is completely on disk before the compiler
    // opens it.
    std::ofstream rc(dir / "v.rc", std::ios::binary);
    rc << lines.Text();
  }
  std::string cmd = "cd '" + dir.string() + "' && llvm-rc /C 65001 /FO v.res v.rc 2>&1 && " +
                    "lld-link /noentry /dll /machine:x64 v.res /out:v.dll >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  TRecordingAction action;
  TVersionRec rec = TVersionInfo::GetVersion((dir / "v.dll").string(), &action);
  EXPECT_TRUE(rec.Loaded);
  EXPECT_TRUE(action.Messages.empty());
  EXPECT_EQ(rec.FileVersion, "7.6.5.40000");
  EXPECT_EQ(rec.BuildVersion, 40000);
  EXPECT_EQ(rec.Signature, "FEEF04BD");
  EXPECT_EQ(rec.CompanyName, "Kiln Co");
  EXPECT_EQ(rec.LegalCopyright, "(c) K\xC3\xBC" "nstler");
  EXPECT_EQ(rec.FileName, "v.dll");
  // Custom names are found without regard to case: the key was written as "Special".
  EXPECT_EQ(TVersionInfo::GetCustomValue((dir / "v.dll").string(), "special"), "only here");

  // A file that is not a program has no version block.
  { std::ofstream(dir / "plain.txt") << "just text"; }
  // A missing version block is no exception: the record stays unloaded and the action gets one
  // message, while GetCustomValue just returns an empty string.
  TVersionRec none = TVersionInfo::GetVersion((dir / "plain.txt").string(), &action);
  EXPECT_FALSE(none.Loaded);
  EXPECT_EQ(action.Messages, std::vector<std::string>{"Version Information block not in file"});
  EXPECT_EQ(TVersionInfo::GetCustomValue((dir / "plain.txt").string(), "CompanyName"), "");
  fs::remove_all(dir);
}
