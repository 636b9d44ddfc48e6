#include "Packages/KWDelphiW32/KWDelphiOptionsFrame.h"

#include <algorithm>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Unicode.h"
#include "Packages/KWDelphiW32/KWDelphiFrames.h"
#include "Packages/KWDelphiW32/KWDelphiOptions.h"

namespace Orvel {

namespace {

// The versions whose environment variables can be read at start-up, in the page's order.
const TCompilerVersion kReadEnvVersions[] = {Delphi6,     BCB6,        Delphi7,         Delphi2005,     Delphi2006,
                                             Delphi2007,  Delphi2009,  Delphi2010,      DelphiXE,       DelphiXE2,
                                             DelphiXE3,   DelphiXE4,   DelphiXE5,       DelphiXE6,      DelphiXE7,
                                             DelphiXE8,   Delphi10Seattle, Delphi10Berlin, Delphi10Tokyo, Delphi10_3,
                                             Delphi10_4,  Delphi11,    Delphi12,        Delphi13};

std::string ReadEnvControl(TCompilerVersion v) { return "chkReadEnv" + EnumName(v); }

std::string Hex4(int value) { return "$" + IntToHex(static_cast<unsigned>(value) & 0xFFFFu, 4); }

} // namespace

TKWDelphiOptions& TKWDelphiOptionPage::Delphi(TKWOptionsObject* options) {
  auto* delphi = dynamic_cast<TKWDelphiOptions*>(options);
  if (!delphi) throw Exception("The page edits the Delphi options only");
  return *delphi;
}

// ---- General Options ------------------------------------------------------------------------------------

TKWDelphiOptFrame::TKWDelphiOptFrame() : TKWDelphiOptionPage("General Options") {
  for (const char* name : {"cboCompilerVersion", "cbLocale", "lblLocaleID", "neCodePage", "lblCodePage",
                           "txtResourceCompiler"})
    AddControl(name);
  for (auto v : kReadEnvVersions) AddControl(ReadEnvControl(v));
  AddFileBrowseCommand(*this, "BrowseResourceCompiler", "txtResourceCompiler", nullptr,
                       "MS Resource Compiler (rc.exe)|rc.exe", "Select File");
  OnChange("cbLocale", [this] {
    int i = ItemIndex("cbLocale");
    SetText("lblLocaleID", i < 0 ? std::string() : Hex4(FLocales[static_cast<size_t>(i)]));
  });
  OnChange("neCodePage", [this] {
    int codePage = 0;
    SetText("lblCodePage", TryStrToInt(Text("neCodePage"), codePage) ? TUnicodeUtils::CodePageToString(codePage) : "");
  });
}

void TKWDelphiOptFrame::InitPage(const std::shared_ptr<IKWOptionPageOwner>& owner) {
  TKWDelphiOptionPage::InitPage(owner);
  try {
    FVersions.clear();
    std::vector<std::string> names;
    for (int v = Delphi3; v <= Delphi13; ++v)
      if (!VersionIn(static_cast<TCompilerVersion>(v), BCB3, BCB7)) FVersions.push_back(v);
    for (int v = BCB3; v <= BCB6; ++v) FVersions.push_back(v);
    for (int v : FVersions) names.push_back(TCompilerVersionString[v]);
    SetItems("cboCompilerVersion", names);
  } catch (const std::exception& e) {
    throw Exception(std::string("TKWDelphiOptFrame.InitPage - ") + e.what());
  }
}

void TKWDelphiOptFrame::ReadOptions(TKWOptionsObject* options) {
  auto& o = Delphi(options);
  Changing([&] {
    SetText("neCodePage", std::to_string(o.GetDefaultCodePage()));
    SetText("lblCodePage", TUnicodeUtils::CodePageToString(static_cast<unsigned>(o.GetDefaultCodePage())));
    for (auto v : kReadEnvVersions) SetChecked(ReadEnvControl(v), o.GetReadEnvironmentVars(v));
    const auto& languages = SystemLanguages();
    try {
      FLocales.clear();
      std::vector<std::string> names;
      for (const auto& l : languages) {
        names.push_back(l.Name);
        FLocales.push_back(l.Id);
      }
      SetItems("cbLocale", names);
      auto at = std::find(FLocales.begin(), FLocales.end(), o.GetDefaultLocale());
      SetItemIndex("cbLocale", at == FLocales.end() ? -1 : static_cast<int>(at - FLocales.begin()));
    } catch (const std::exception& e) {
      throw Exception("Error setting locale (lang count: " + std::to_string(languages.size()) + ") : " + e.what());
    }
    int i = ItemIndex("cbLocale");
    SetText("lblLocaleID", i < 0 ? std::string() : Hex4(FLocales[static_cast<size_t>(i)]));
    auto at = std::find(FVersions.begin(), FVersions.end(), static_cast<int>(o.GetDefaultCompilerVersion()));
    SetItemIndex("cboCompilerVersion", at == FVersions.end() ? -1 : static_cast<int>(at - FVersions.begin()));
    SetText("txtResourceCompiler", o.GetResourceCompilerLocation());
  });
}

void TKWDelphiOptFrame::WriteOptions(TKWOptionsObject* options) {
  auto& o = Delphi(options);
  for (auto v : kReadEnvVersions) o.SetReadEnvironmentVars(v, Checked(ReadEnvControl(v)));
  int codePage = 0;
  if (TryStrToInt(Text("neCodePage"), codePage)) o.SetDefaultCodePage(codePage);
  if (int i = ItemIndex("cbLocale"); i >= 0) o.SetDefaultLocale(FLocales[static_cast<size_t>(i)]);
  if (int i = ItemIndex("cboCompilerVersion"); i >= 0)
    o.SetDefaultCompilerVersion(static_cast<TCompilerVersion>(FVersions[static_cast<size_t>(i)]));
  o.SetResourceCompilerLocation(Text("txtResourceCompiler"));
}

// ---- The library path pages -----------------------------------------------------------------------------

TKWDelphiLibPathOptFrame::TKWDelphiLibPathOptFrame(int page)
    : TKWDelphiOptionPage(page == 1 ? "Lib Paths" : "Lib Paths " + std::to_string(page)), FPage(page) {
  auto add = [&](std::initializer_list<TCompilerVersion> versions, std::initializer_list<TPlatform> platforms) {
    for (auto v : versions)
      for (auto p : platforms) FPaths.emplace_back(v, p);
  };
  switch (page) {
  case 1: add({Delphi12, Delphi13}, {Win32, Win64, Win64x, OSX64, OSXARM64, Linux64}); break;
  case 2:
    add({Delphi10_3, Delphi10_4}, {Win32, Win64, OSX32, OSX64, Linux64});
    add({Delphi11}, {Win32, Win64, OSX32, OSX64, OSXARM64, Linux64});
    break;
  case 3:
    add({DelphiXE8, Delphi10Seattle, Delphi10Berlin}, {Win32, Win64, OSX32});
    add({Delphi10Tokyo}, {Win32, Win64, OSX32, Linux64});
    break;
  case 4: add({DelphiXE4, DelphiXE5, DelphiXE6, DelphiXE7}, {Win32, Win64, OSX32}); break;
  case 5:
    add({DelphiXE}, {Win32});
    add({DelphiXE2, DelphiXE3}, {Win32, Win64, OSX32});
    break;
  default:
    add({Delphi3, Delphi4, Delphi5, Delphi6, Delphi7, BCB3, BCB4, BCB5, BCB6, Delphi2005, Delphi2006, Delphi2007,
         Delphi2009, Delphi2010},
        {Win32});
  }
  AddControl("pnlPaths");
  for (const auto& [v, p] : FPaths) {
    AddControl(EditName(v, p));
    // The last page's edits have no button.
    if (page < 6)
      AddPathListCommand(*this, BrowseName(v, p), EditName(v, p), nullptr, "Library Path", "Library Paths");
  }
  if (page == 1) {
    AddControl("chkUseRegistry");
    OnChange("chkUseRegistry", [this] {
      const bool useRegistry = Checked("chkUseRegistry");
      ApplyEnabling(useRegistry);
      auto list = std::dynamic_pointer_cast<IKWOptionPageList>(FOwner.lock());
      if (!list) return;
      for (const auto& other : list->GetOptionPages())
        if (auto libPage = std::dynamic_pointer_cast<IKWDelphiOptionsPage>(other)) libPage->UseRegForLibraryPathChanged(useRegistry);
    });
  }
}

std::string TKWDelphiLibPathOptFrame::EditName(TCompilerVersion version, TPlatform platform) {
  return "edt" + EnumName(version) + "_" + EnumName(platform);
}

std::string TKWDelphiLibPathOptFrame::BrowseName(TCompilerVersion version, TPlatform platform) {
  return "Browse" + EnumName(version) + "_" + EnumName(platform);
}

void TKWDelphiLibPathOptFrame::ApplyEnabling(bool useRegistry) {
  Changing([&] {
    SetEnabled("pnlPaths", !useRegistry);
    for (const auto& [v, p] : FPaths) SetEnabled(EditName(v, p), !useRegistry);
  });
}

void TKWDelphiLibPathOptFrame::UseRegForLibraryPathChanged(bool value) { ApplyEnabling(value); }

void TKWDelphiLibPathOptFrame::ReadOptions(TKWOptionsObject* options) {
  auto& o = Delphi(options);
  Changing([&] {
    for (const auto& [v, p] : FPaths) {
      std::string path;
      try {
        path = o.GetLibraryPath(v, p);
      } catch (const EArgumentOutOfRangeException&) {
        // The options keep no path for the pair.
      }
      SetText(EditName(v, p), path);
    }
    if (FPage == 1) SetChecked("chkUseRegistry", o.GetUseReg());
  });
  ApplyEnabling(o.GetUseReg());
}

void TKWDelphiLibPathOptFrame::WriteOptions(TKWOptionsObject* options) {
  auto& o = Delphi(options);
  for (const auto& [v, p] : FPaths) {
    try {
      o.SetLibraryPath(v, p, Text(EditName(v, p)));
    } catch (const EArgumentOutOfRangeException&) {
    }
  }
  if (FPage == 1) o.SetUseReg(Checked("chkUseRegistry"));
}

ORVEL_DEFINE_CLASS(TKWDelphiOptionPage, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWDelphiOptFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWDelphiLibPathOptFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWDelphiLibPathOptFrame1, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWDelphiLibPathOptFrame2, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWDelphiLibPathOptFrame3, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWDelphiLibPathOptFrame4, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWDelphiLibPathOptFrame5, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWDelphiLibPathOptFrame6, b) { (void)b; }

} // namespace Orvel
