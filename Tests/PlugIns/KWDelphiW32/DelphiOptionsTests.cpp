#include <gtest/gtest.h>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"
#include "Packages/KWDelphiW32/KWDelphiOptions.h"
#include "Support/DelphiIDEFixture.h"

using namespace Orvel;
using KWTest::TDelphiIDEFixture;

namespace {

std::shared_ptr<TKWDelphiOptions> LoadFrom(const std::shared_ptr<TKWDelphiOptions>& options) {
  auto reader = NewOptionsReader(ktUser);
  reader->SetKey("BorlandDelphi", false);
  options->LoadOptions(reader);
  return options;
}

void Save(const std::shared_ptr<TKWDelphiOptions>& options) {
  auto writer = NewOptionsWriter(ktUser);
  writer->SetKey("BorlandDelphi", true);
  options->SaveOptions(writer);
  writer->Commit();
}

} // namespace

TEST(DelphiOptions, AFileWithoutTheSectionLoadsTheDefaults) {
  TDelphiIDEFixture fixture;
  fixture.SetUserValue("Software\\Embarcadero\\BDS\\23.0\\Library\\Win64\\Search Path", "/ide/lib64");
  auto options = LoadFrom(MakeObject<TKWDelphiOptions>());
  EXPECT_EQ(options->GetDefaultCompilerVersion(), Delphi10Tokyo);
  EXPECT_EQ(options->GetDefaultCodePage(), 1252);
  EXPECT_EQ(options->GetDefaultLocale(), 3081);
  EXPECT_TRUE(options->GetUseReg());
  EXPECT_EQ(options->GetWin64LibraryPath(Delphi12), "/ide/lib64");
}

TEST(DelphiOptions, StoredCompilerVersionNames) {
  TDelphiIDEFixture fixture;
  struct TCase {
    const char* Stored;
    TCompilerVersion Expected;
  } cases[] = {{"Delphi11", Delphi11}, {"", DelphiXE8}, {"Kylix3", Delphi10Tokyo}};
  for (const auto& c : cases) {
    fixture.WriteFile("user.ini", std::string("[BorlandDelphi]\nDefaultCompilerVersion=") + c.Stored + "\n");
    TKWOptionsStore::ResetImages();
    EXPECT_EQ(LoadFrom(MakeObject<TKWDelphiOptions>())->GetDefaultCompilerVersion(), c.Expected) << c.Stored;
  }
}

TEST(DelphiOptions, LibraryPathsAreStoredOnlyWithoutTheRegistrySwitch) {
  TDelphiIDEFixture fixture;
  auto options = MakeObject<TKWDelphiOptions>();
  options->SetLibraryPath(Delphi11, OSXARM64, "/arm/lib");
  options->SetLibraryPath(Delphi7, Win32, "/d7/lib");
  Save(options);
  std::string withRegistry = TDelphiIDEFixture::ReadFile(fixture / "user.ini");
  EXPECT_EQ(withRegistry.find("D7LibraryPath"), std::string::npos) << withRegistry;
  EXPECT_EQ(withRegistry.find("D11LibraryPathOSXArm64"), std::string::npos);

  options->SetUseReg(false);
  Save(options);
  std::string stored = TDelphiIDEFixture::ReadFile(fixture / "user.ini");
  EXPECT_NE(stored.find("D11LibraryPathOSXArm64=/arm/lib"), std::string::npos) << stored;
  EXPECT_NE(stored.find("D7LibraryPath=/d7/lib"), std::string::npos);
  EXPECT_EQ(stored.find("D12LibraryPathOSX32"), std::string::npos) << stored;
  EXPECT_EQ(LoadFrom(MakeObject<TKWDelphiOptions>())->GetOSXArm64LibraryPath(Delphi11), "/arm/lib");

  // Switched back on, a load reads none of the stored paths.
  fixture.WriteFile("user.ini", "[BorlandDelphi]\nUseRegForLibraryPath=1\nD7LibraryPath=/stored\n");
  TKWOptionsStore::ResetImages();
  EXPECT_EQ(LoadFrom(MakeObject<TKWDelphiOptions>())->GetWin32LibraryPath(Delphi7), "");
}

TEST(DelphiOptions, PathsOfAPlatformStartWithItsFirstVersion) {
  TDelphiIDEFixture fixture;
  auto options = MakeObject<TKWDelphiOptions>();
  try {
    options->GetWin64LibraryPath(Delphi2010);
    FAIL() << "Delphi 2010 has no Win64 compiler";
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Invalid compiler version for Win64 library path");
  }
  EXPECT_THROW(options->GetWin64xLibraryPath(Delphi11), EArgumentOutOfRangeException);
  EXPECT_NO_THROW(options->GetWin32LibraryPath(Delphi3));
  EXPECT_EQ(TKWDelphiOptions::LibraryPathKey(BCB7, Win32), "");
  EXPECT_EQ(TKWDelphiOptions::LibraryPathKey(Delphi12, OSX32), "");
  EXPECT_EQ(TKWDelphiOptions::LibraryPathKey(Delphi10_3, OSX64), "D10RioLibraryPathOSX64");
}

TEST(DelphiOptions, NewObjectsTakeTheUsersLocaleAndCodePage) {
  TDelphiIDEFixture fixture;
  struct TCase {
    const char* LcAll;
    const char* Lang;
    int Locale;
  } cases[] = {{nullptr, "de_DE.UTF-8", 1031}, {"en_AU.UTF-8", "de_DE.UTF-8", 3081}, {nullptr, "C", 1033},
               {nullptr, "POSIX", 1033},        {nullptr, nullptr, 1033}};
  for (const auto& c : cases) {
    KWTest::TScopedEnv all("LC_ALL", c.LcAll), lang("LANG", c.Lang);
    EXPECT_EQ(MakeObject<TKWDelphiOptions>()->GetDefaultLocale(), c.Locale) << (c.Lang ? c.Lang : "none");
  }
  SetAnsiCodePage(1250);
  EXPECT_EQ(MakeObject<TKWDelphiOptions>()->GetDefaultCodePage(), 1250);
  SetAnsiCodePage(1252);
}

TEST(DelphiOptions, WithoutRegisteredOptionsTheRegistryGivesThePaths) {
  EXPECT_TRUE(UseRegistryForLibraryPath());
  EXPECT_EQ(GetDelphiLibraryPath(Delphi7, Win32), "");
}
