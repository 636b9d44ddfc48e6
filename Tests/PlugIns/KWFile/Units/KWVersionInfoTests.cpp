/*
 * Runs the version info action against a small DLL that is built anew for each test, and checks
 * the variables it fills and the messages it logs. The fixture compiles a resource script into the
 * DLL and gives the target variables a marker text, so a test can tell a variable that was never
 * written from one that was emptied. The tests then cover field names, missing fields, files
 * without version data and the renaming of variables.
 */
#include "KWFile3TestSupport.h"

#include <cstdlib>

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

// A library with version 1.2.3.4, built from the fixture's resource script.
class KWVersionInfoTest : public TKWFile3Test {
protected:
  void SetUp() override {
    TKWFile3Test::SetUp();
    // Skipping returns from SetUp at once, so nothing is copied or built without the tools, and
    // the test body doesn't run.
    if (std::system("command -v llvm-rc >/dev/null && command -v lld-link >/dev/null") != 0)
      GTEST_SKIP() << "llvm-rc and lld-link are installed by Scripts/install-deps";
    fs::copy_file(fs::path(KW_TEST_FIXTURES_DIR) / "KWFile3" / "version.rc", Dir / "v.rc");
    // Working inside the test directory keeps the file names relative. The && chain stops at the
    // first failing step, so the exit status covers both tools.
    const std::string cmd = "cd '" + Dir.string() + "' && llvm-rc /FO v.res v.rc >/dev/null 2>&1 && " +
                            "lld-link /noentry /dll /machine:x64 v.res /out:v.dll >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char* v : {"VER", "A", "B", "C", "SB"}) AddVar(v, btString, "untouched");
  }
  // The list holds one "Field=Variable" pair per line. IgnoreIfNotFound decides whether a field
  // the file lacks is a warning or an error.
  std::shared_ptr<TKWAction> Extract(const std::string& file, const std::string& list, bool ignore = true) {
    return Make("action.file.versioninfo.extract",
                {{"FileName", file}, {"VerInfoList", list}, {"IgnoreIfNotFound", ignore ? "True" : "False"}});
  }
};

TEST_F(KWVersionInfoTest, FileVersionIsFoundUnderEachOfItsNames) {
  // Three spellings, with a blank or in lower case, lead to the same field, while Assembly Version
  // is a field of its own with another value.
  auto a = Extract(P("v.dll"), "FileVersion=VER\r\nFile Version=A\r\nfileversion=B\r\nAssembly Version=C");
  ASSERT_TRUE(Run(a)) << Dump();
  for (const char* v : {"VER", "A", "B"}) EXPECT_EQ(Var(v), "1.2.3.4") << v;
  EXPECT_EQ(Var("C"), "9.9.9.9");
  EXPECT_TRUE(Logged("FileVersion is 1.2.3.4", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Version information successfully retrieved", TStatusTag::Success));
}

TEST_F(KWVersionInfoTest, AMissingFieldWarnsOrFailsWithoutSettingAnything) {
  auto a = Extract(P("v.dll"), "FileVersion=VER\r\nSpecialBuild=SB");
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Version Information SpecialBuild not found", TStatusTag::Warning));
  // A tolerated missing field empties its variable and doesn't keep the old value.
  EXPECT_EQ(Var("SB"), "");
  // The first run has written both variables, so the marker must be put back before the strict
  // run.
  for (const char* v : {"VER", "SB"}) NS->SetVariableValue(v, Variant(std::string("untouched")));
  auto strict = Extract(P("v.dll"), "FileVersion=VER\r\nSpecialBuild=SB", false);
  EXPECT_FALSE(Run(strict));
  EXPECT_TRUE(Logged("Version Information SpecialBuild not found", TStatusTag::Error));
  // FileVersion exists and comes first in the list, yet VER stays as it was: a strict failure
  // writes none of the values.
  EXPECT_EQ(Var("VER"), "untouched");
  EXPECT_EQ(Var("SB"), "untouched");
}

TEST_F(KWVersionInfoTest, AFileWithoutAVersionResource) {
  WriteBytes(P("plain.txt"), "text");
  auto a = Extract(P("plain.txt"), "FileVersion=VER");
  // Extract turns on IgnoreIfNotFound, but that covers single fields only. A file without the
  // whole block needs IgnoreVerBlockMissing.
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Version Information block not in file", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("Getting file version information failed", TStatusTag::Error));
  EXPECT_EQ(Var("VER"), "untouched");
  SetPropAsString(*a, "IgnoreVerBlockMissing", "True");
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Version Information block not in file", TStatusTag::Warning));
  EXPECT_EQ(Var("VER"), "");

  auto undefined = Extract(P("missing.dll"), "FileVersion=NOPE");
  EXPECT_FALSE(Run(undefined));
  EXPECT_TRUE(Logged("Variable : NOPE - is not defined", TStatusTag::Error)) << "checked before the file";
}

TEST_F(KWVersionInfoTest, RenamingAVariableRewritesItsLine) {
  AddVar("BUILDVER", btString);
  auto a = Extract(P("v.dll"), "FileVersion=VER\r\nCompanyName=A");
  auto rename = std::dynamic_pointer_cast<IActionRenameVariableReferences>(a);
  ASSERT_TRUE(rename);
  TStringList renames;
  // Each entry is old=new. The lower case "ver" still has to match VER in the list.
  renames.SetText("ver=BUILDVER");
  rename->RenameVariableReference(renames);
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Var("BUILDVER"), "1.2.3.4");
  EXPECT_EQ(Var("VER"), "untouched");
  // The line that names another variable keeps working after the rename.
  EXPECT_EQ(Var("A"), "Kiln Works");
}

} // namespace
