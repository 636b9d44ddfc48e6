#include <gtest/gtest.h>

#include "Packages/KWDelphiW32/KWDelphi.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"
#include "Packages/KWDelphiW32/Orvel.Delphi.NamespacePrefix.h"

using namespace Orvel;

namespace {

std::string PlatformsOf(TCompilerVersion v) {
  TStringList list;
  PopulatePlatforms(v, list);
  std::string out;
  for (int i = 0; i < list.Count(); ++i)
    out += list[i] + ":" + std::to_string(list.GetObjectAs<TOrdinalObject>(i)->Ordinal) + " ";
  return out;
}

} // namespace

TEST(DelphiTypes, PlatformListsCarryTheirOrdinals) {
  EXPECT_EQ(PlatformsOf(DelphiXE8), "Win32:0 Win64:1 OSX32:3 ");
  EXPECT_EQ(PlatformsOf(Delphi10_4), "Win32:0 Win64:1 OSX64:5 Linux64:4 ");
  EXPECT_EQ(PlatformsOf(Delphi12), "Win32:0 Win64:1 Win64x:2 OSX64:5 OSXARM64:6 Linux64:4 ");
  TStringList list;
  EXPECT_THROW(PopulatePlatforms(static_cast<TCompilerVersion>(31), list), Exception);
}

TEST(DelphiTypes, NamesOfVersionsForOtherTools) {
  EXPECT_EQ(CompilerVersionToVariablePrefix(BCB5), "DELPHI5");
  EXPECT_EQ(CompilerVersionToKestrumString(Delphi11), "11.0");
  EXPECT_THROW(CompilerVersionToKestrumString(DelphiXE), Exception);
  EXPECT_EQ(CompilerToEurekaCompilerVersion(Delphi13), 37);
  EXPECT_EQ(CompilerToEurekaCompilerVersion(Delphi2010), 14);
  EXPECT_EQ(TriStateFromPrefix("-W+1030"), wsTrue);
  EXPECT_EQ(TriStateFromPrefix("-w"), wsFalse);
}

TEST(DelphiTypes, NamespacePrefixesOfPlatformAndFramework) {
  struct TCase {
    TCompilerVersion Version;
    TPlatform Platform;
    TFrameWorkType Framework;
    const char* Expected;
  } cases[] = {
      {DelphiXE2, Win32, TFrameWorkType::VCL,
       "System;Xml;Data;Datasnap;Web;Soap;Winapi;System.Win;Data.Win;Web.Win;Soap.Win;Bde;Vcl;Vcl.Imaging;Vcl.Touch;"
       "Vcl.Samples;Vcl.Shell;"},
      {DelphiXE2, Win64x, TFrameWorkType::FMX, "System;Xml;Data;Datasnap;Web;Soap;FMX;"},
      {Delphi11, OSXARM64, TFrameWorkType::None, "System;Xml;Data;Datasnap;Web;Soap;System.Mac;Macapi;Posix;"},
      {DelphiXE, Win32, TFrameWorkType::VCL, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TNamespacePrefix::GetNamespacePrefixes(c.Version, c.Platform, c.Framework), c.Expected)
        << EnumName(c.Version) << " " << EnumName(c.Platform);
}

TEST(DelphiTypes, GlobalFunctionsConvertVersionNames) {
  TDelphiGlobalWrapper wrapper;
  struct TCase {
    const char* Value;
    const char* Kestrum;
  } toKestrum[] = {{"DelphiXE7", "XE7"}, {"Delphi10Berlin", "10.1"}, {"Delphi11", "11"},
                   {"Delphi10_4", "10.4"}, {"NoSuchVersion", ""}};
  for (const auto& c : toKestrum) EXPECT_EQ(wrapper.DelphiToKestrumCompilerVersionString(c.Value), c.Kestrum) << c.Value;
  try {
    wrapper.DelphiToKestrumCompilerVersionString("DelphiXE");
    FAIL() << "DelphiXE has no package-manager name";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid Delphi Compiler Version : DelphiXE");
  }
  struct TBack {
    const char* Value;
    int Ordinal;
  } back[] = {{"10.4", 27}, {"XE2", 16}, {"11", 28}, {"Delphi11", -1}};
  for (const auto& c : back) EXPECT_EQ(wrapper.KestrumCompilerToDelphiCompilerVersion(c.Value), c.Ordinal) << c.Value;
  EXPECT_EQ(wrapper.StringToDelphiPlatform("linux64"), 4);
  EXPECT_EQ(wrapper.StringToDelphiCompilerVersion("delphi13"), 30);
  EXPECT_EQ(wrapper.StringToDelphiCompilerVersion("Kylix"), -1);
}

TEST(DelphiTypes, WindowsTailsFollowTheirRoot) {
  EXPECT_EQ(AppendWindowsTail("/opt/ide", "\\bin\\dcc32.exe"), "/opt/ide/bin/dcc32.exe");
  EXPECT_EQ(AppendWindowsTail("C:\\Program Files\\Studio", "\\bin\\dcc32.exe"), "C:\\Program Files\\Studio\\bin\\dcc32.exe");
  EXPECT_EQ(AppendWindowsTail("/home/u/Documents/", "Rad Studio\\5.0"), "/home/u/Documents/Rad Studio/5.0");
}
