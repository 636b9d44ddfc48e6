#include "Packages/KWDotNetFrameWork/KWObfuscatorFrames.h"

#include <algorithm>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Packages/KWDotNetFrameWork/KWDotfuscatorOptions.h"
#include "Packages/KWDotNetFrameWork/KWObfuscatorActions.h"
#include "Packages/KWDotNetFrameWork/KWXenoCodeAction.h"
#include "Packages/KWDotNetFrameWork/KWXenoCodeOptions.h"

namespace Orvel {

using namespace DotNetPages;

namespace {

TKWDemeanorAction& Demeanor(IKWAction& a) { return dynamic_cast<TKWDemeanorAction&>(a); }
TKWXenoCodeAction& XenoCode(IKWAction& a) { return dynamic_cast<TKWXenoCodeAction&>(a); }

// The folder part of a path with its delimiter, empty without one.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

constexpr const char* kXenoVersions[] = {"rbXenoCode2004", "rbXenoCode2005", "rbXenoCode2006", "rbXenoCode2007",
                                         "rbXenoCode2008"};

} // namespace

// ---- Dotfuscator ------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TDotfuscatorFrame, b) { (void)b; }

TDotfuscatorFrame::TDotfuscatorFrame() {
  FCaption = "Settings";
  BindEdits(*this, KW_DOTNET_BIND_TEXT,
            {{"edConfigFile", "ConfigurationFile", "Configuration files (*.xml)|*.xml|All files (*.*)|*.*)"}});
  AddControl("cbVerbosity").Items = {"Quiet", "Normal", "Verbose"};
  BindText("cbVerbosity",
           [this](IKWAction& a) {
             SetItemIndex("cbVerbosity", int(dynamic_cast<TKWDotfuscatorAction&>(a).FVerbosity));
             return std::string();
           },
           [this](IKWAction& a, const std::string&) {
             if (ItemIndex("cbVerbosity") >= 0)
               dynamic_cast<TKWDotfuscatorAction&>(a).FVerbosity = TKWDotfuscatorVerbosity(ItemIndex("cbVerbosity"));
           });
  BindValueList("vleProperties", "Properties");
  for (auto [check, property] :
       {std::pair{"chkInvestigateOnly", "InvestigateOnly"}, {"chkShowWindow", "ShowDotfuscatorWindow"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
}

// ---- Demeanor ---------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TDemeanorPEFrame, b) { (void)b; }

TDemeanorPEFrame::TDemeanorPEFrame() {
  FCaption = "Settings";
  BindEdits(*this, KW_DOTNET_BIND_TEXT,
            {{"edAssembly", "AssemblyName", "Assembly files (*.exe;*.dll)|*.exe;*.dll|All files (*.*)|*.*"},
             {"edOutFolder", "OutputFolder", nullptr},
             {"edReportFile", "ReportFile", "Report files (*.xml)|*.xml|All files (*.*)|*.*"}});
  // A new assembly suggests an output folder beside it and a report in that folder.
  OnChange("edAssembly", [this] {
    const std::string& assembly = Text("edAssembly");
    if (Text("edOutFolder").empty()) SetText("edOutFolder", FolderOf(assembly) + "Demeanor");
    if (!Text("edReportFile").empty() || Text("edOutFolder").empty()) return;
    std::string name = assembly.substr(FolderOf(assembly).size());
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
    std::string folder = Text("edOutFolder");
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    SetText("edReportFile", folder + name + "Report.xml");
  });
  for (auto [check, property] :
       {std::pair{"cbObfuscateAll", "ObfuscateAll"}, {"cbCompilerControlled", "CompilerControlled"},
        {"cbMetadata", "InSitu"}, {"cbForce", "ForceParameters"}, {"cbVerbose", "Verbose"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
  BindRadios(*this, KW_DOTNET_BIND_TEXT, "Naming", {{"rbNames", "dnoName"}, {"rbNumbers", "dnoNumeric"}, {"rbUnicode", "dnoUnicode"}});
  auto& categories = AddControl("lbCategories");
  categories.Items = {"Enumerations", "Events", "Fields", "Method", "Parameters", "Properties", "Types", "Resources"};
  categories.ItemChecked.assign(categories.Items.size(), false);
  BindText("lbCategories",
           [this](IKWAction& a) {
             for (int i = 0; i < int(Items("lbCategories").size()); ++i)
               SetItemChecked("lbCategories", i, Demeanor(a).FObfuscateCategories.Contains(TDemeanorCategory(i)));
             return std::string();
           },
           [this](IKWAction& a, const std::string&) {
             TDemeanorCategories chosen;
             for (int i = 0; i < int(Items("lbCategories").size()); ++i)
               if (Control("lbCategories").ItemChecked[i]) chosen.Include(TDemeanorCategory(i));
             Demeanor(a).FObfuscateCategories = chosen;
           });
}

ORVEL_DEFINE_CLASS(TDemeanorExcludeFrame, b) { (void)b; }

TDemeanorExcludeFrame::TDemeanorExcludeFrame() {
  FCaption = "Excluded Types and Members";
  AddControl("lvExclude");
  BindItems("lvExclude",
            [this](IKWAction& a) {
              auto items = Lines(Demeanor(a).FExclude);
              FRegular.assign(items.size(), false);
              for (const auto& line : Lines(Demeanor(a).FRegularExpressions)) {
                items.push_back(line);
                FRegular.push_back(true);
              }
              return items;
            },
            [this](IKWAction& a, const std::vector<std::string>& items) {
              auto& standard = Demeanor(a).FExclude;
              auto& regular = Demeanor(a).FRegularExpressions;
              standard.Clear();
              regular.Clear();
              for (size_t i = 0; i < items.size(); ++i) (FRegular[i] ? regular : standard).Add(items[i]);
            });
  for (auto [command, regular, preset] :
       {std::tuple{"Standard...", false, "[Name of type or member]"},
        {"Regular Expression...", true, "[Regular expression for type or member]"}}) {
    const bool isRegular = regular;
    const std::string start = preset;
    AddCommand(command, [this, isRegular, start] {
      std::string value;
      if (!AskUnlisted(start, value)) return;
      auto items = Items("lvExclude");
      items.push_back(value);
      FRegular.push_back(isRegular);
      SetItems("lvExclude", items);
      SetItemIndex("lvExclude", int(items.size()) - 1);
    });
  }
  const auto selected = [this] { return !Selection("lvExclude").empty(); };
  AddCommand("Edit...", [this] {
    const int index = ItemIndex("lvExclude");
    std::string value = Items("lvExclude")[index];
    if (!AskUnlisted(value, value)) return;
    auto items = Items("lvExclude");
    items[index] = value;
    SetItems("lvExclude", items);
    SetItemIndex("lvExclude", index);
  }, selected);
  AddCommand("Delete", [this] {
    auto items = Items("lvExclude");
    EraseSelected(items, Selection("lvExclude"));
    EraseSelected(FRegular, Selection("lvExclude"));
    SetItems("lvExclude", items);
    SetSelection("lvExclude", {});
  }, selected);
}

// A non-empty answer that no listed item begins with; a duplicate is reported.
bool TDemeanorExcludeFrame::AskUnlisted(const std::string& preset, std::string& value) {
  value = preset;
  if (!InputQuery("Exclude", "Type or member:", value) || value.empty()) return false;
  const auto& items = Items("lvExclude");
  const bool listed = std::any_of(items.begin(), items.end(), [&](const std::string& item) {
    return item.size() >= value.size() && SameText(item.substr(0, value.size()), value);
  });
  if (!listed) return true;
  int answer = mrOK;
  ShowMessageBox("\"" + value + "\" is already in list", "", mbOK, answer);
  return false;
}

// ---- XenoCode ---------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TXenoCodeFrame, b) { (void)b; }

int TXenoCodeFrame::Version() const {
  for (int i = 0; i < int(std::size(kXenoVersions)); ++i)
    if (Checked(kXenoVersions[i])) return i;
  return -1;
}

TXenoCodeFrame::TXenoCodeFrame() {
  FCaption = "Settings";
  BindEdits(*this, KW_DOTNET_BIND_TEXT,
            {{"edConfig", "ConfigFile", ""}, {"edOutFolder", "OutputFolder", ""}, {"edMapFile", "MapFile", ""},
             {"edMSIPath", "MSIPath", ""}, {"edtPathPrefix", "PathPrefix", ""},
             {"edtPathReplacment", "PathReplacement", ""}});
  std::vector<std::pair<std::string, std::string>> radios;
  for (const char* radio : kXenoVersions) radios.emplace_back(radio, radio + 2);
  BindRadios(*this, KW_DOTNET_BIND_TEXT, "XenoCodeVersion", radios);
  AddControl("lblConfig");
  AddRule([this] {
    const int version = Version();
    SetText("lblConfig", version == XenoCode2006 || version == XenoCode2007 ? "Project File:" : "Configuration File:");
  });
  const auto expanded = [this](const std::string& text) { return ExpandedStart(Action(), text); };
  const auto browse = [this](const std::string& edit, const std::string& start, const std::string& filter) {
    std::string chosen;
    if (TUIFunctions::ActionBrowseForFile(Action(), start, chosen, filter, "Select File", {})) SetText(edit, chosen);
  };
  AddCommand("edConfig.Browse", [this, expanded, browse] {
    static const char* const filters[] = {"XenoCode Configurations (*.xcConfig)|*.xcConfig|All files|*.*",
                                          "XenoCode Configurations (*.xcproj)|*.xcproj|All files|*.*",
                                          "XenoCode Project (*.postbuild)|*.postbuild|All files|*.*",
                                          "XenoCode Project (*.postbuild)|*.postbuild|All files|*.*", ""};
    const int version = Version();
    browse("edConfig", expanded(Text("edConfig")), version < 0 ? "" : filters[version]);
  });
  AddCommand("edMapFile.Browse", [this, expanded, browse] {
    std::string start = Text("edMapFile");
    if (start.empty()) {
      start = Text("edConfig");
      const size_t dot = start.find_last_of('.');
      if (dot != std::string::npos && dot > FolderOf(start).size()) start.erase(dot);
      start += ".map";
    }
    const int version = Version();
    browse("edMapFile", expanded(start),
           version == XenoCode2004   ? "XenoCode Map Files (*.map)|*.map|All files|*.*"
           : version == XenoCode2008 ? ""
                                     : "XenoCode Map Files (*.xcmap)|*.xcmap|All files|*.*");
  });
  AddCommand("edMSIPath.Browse", [this, browse] { browse("edMSIPath", Text("edMSIPath"), "Select source MSI Package"); });
  AddCommand("edOutFolder.Browse", [this, expanded] {
    const std::string start = Text("edOutFolder").empty() ? expanded(FolderOf(Text("edConfig"))) : Text("edOutFolder");
    std::string chosen;
    if (TUIFunctions::ActionBrowseForDirectory(Action(), start, chosen, "Select Assembly Output Folder"))
      SetText("edOutFolder", chosen);
  });
}

ORVEL_DEFINE_CLASS(TXenoCodeOptFrame, b) { (void)b; }

TXenoCodeOptFrame::TXenoCodeOptFrame() {
  FCaption = "Options";
  static const TXenoCodePreset kPresets[] = {xcpUseDefault, xcpAgressive, xcpConservative, xpcSize, xpcMeta, xcpNull};
  AddControl("cbPresets").Items = {"Default",
                                   "Aggressive",
                                   "Conservative",
                                   "Size (only for XenoCode 2005)",
                                   "Metadata-only (only for XenoCode 2005)",
                                   "Null"};
  BindText("cbPresets",
           [this](IKWAction& a) {
             const auto* found = std::find(std::begin(kPresets), std::end(kPresets), XenoCode(a).FPreset);
             SetItemIndex("cbPresets", found == std::end(kPresets) ? -1 : int(found - std::begin(kPresets)));
             return std::string();
           },
           [this](IKWAction& a, const std::string&) {
             if (ItemIndex("cbPresets") >= 0) XenoCode(a).FPreset = kPresets[ItemIndex("cbPresets")];
           });
  FPassPhrase.Bind(*this, KW_DOTNET_BIND_TEXT, "edPassPhrase", "PassPhrase");
  for (auto [check, property] : {std::pair{"chkEncrypt", "EncryptStrings"}, {"chkSupressMarker", "SuppressMarker"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
  AddControl("lbWatermarks");
  BindItems("lbWatermarks", [](IKWAction& a) { return Lines(XenoCode(a).FWatermarks); },
            [](IKWAction& a, const std::vector<std::string>& items) {
              auto& marks = XenoCode(a).FWatermarks;
              marks.Clear();
              for (const auto& item : items) marks.Add(item);
            });
  const auto ask = [](std::string& value) { return InputQuery("Watermarks", "Name:", value) && !value.empty(); };
  const auto unlisted = [this](const std::string& value) {
    const auto& items = Items("lbWatermarks");
    return std::find(items.begin(), items.end(), value) == items.end();
  };
  // The tool takes three watermarks at most.
  AddCommand("&Add...", [this, ask, unlisted] {
    std::string value;
    if (!ask(value) || !unlisted(value)) return;
    auto items = Items("lbWatermarks");
    items.push_back(value);
    SetItems("lbWatermarks", items);
    SetItemIndex("lbWatermarks", int(items.size()) - 1);
  }, [this] { return Items("lbWatermarks").size() < 3; });
  const auto selected = [this] { return !Selection("lbWatermarks").empty(); };
  AddCommand("&Edit...", [this, ask, unlisted] {
    const int index = ItemIndex("lbWatermarks");
    std::string value = Items("lbWatermarks")[index];
    if (!ask(value) || !unlisted(value)) return;
    auto items = Items("lbWatermarks");
    items[index] = value;
    SetItems("lbWatermarks", items);
  }, selected);
  AddCommand("&Delete", [this] {
    auto items = Items("lbWatermarks");
    EraseSelected(items, Selection("lbWatermarks"));
    SetItems("lbWatermarks", items);
    SetSelection("lbWatermarks", {});
  }, selected);
}

// ---- Option pages -----------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TObfuscatorPathOptionsFrame, b) { (void)b; }

void TObfuscatorPathOptionsFrame::AddPath(const std::string& edit, const std::string& filter) {
  AddControl(edit);
  AddCommand(edit + ".Browse", [this, edit, filter] {
    std::string chosen;
    if (TUIFunctions::ActionBrowseForFile(nullptr, FolderOf(Text(edit)), chosen, filter, "Select File", {},
                                          TOpenOptions{ofPathMustExist, ofFileMustExist}))
      SetText(edit, chosen);
  });
}

ORVEL_DEFINE_CLASS(TDotfuscatorOptionsFrame, b) { (void)b; }
TDotfuscatorOptionsFrame::TDotfuscatorOptionsFrame() { AddPath("edtDotfuscatorExe", "Dotfuscator.Exe|Dotfuscator.Exe"); }

void TDotfuscatorOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  if (auto* tool = dynamic_cast<IKWDotfuscatorOptions*>(options)) SetText("edtDotfuscatorExe", tool->GetDotfuscatorExe());
}

void TDotfuscatorOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  if (auto* tool = dynamic_cast<IKWDotfuscatorOptions*>(options)) tool->SetDotfuscatorExe(Text("edtDotfuscatorExe"));
}

ORVEL_DEFINE_CLASS(TDemeanorOptionsFrame, b) { (void)b; }
TDemeanorOptionsFrame::TDemeanorOptionsFrame() { AddPath("edtDemeanorExe", "Demeanor.Exe|Demeanor.Exe"); }

void TDemeanorOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  if (auto* tool = dynamic_cast<IKWDemeanorOptions*>(options)) SetText("edtDemeanorExe", tool->GetDemeanorExe());
}

void TDemeanorOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  if (auto* tool = dynamic_cast<IKWDemeanorOptions*>(options)) tool->SetDemeanorExe(Text("edtDemeanorExe"));
}

ORVEL_DEFINE_CLASS(TXenoCodeOptionsFrame, b) { (void)b; }

TXenoCodeOptionsFrame::TXenoCodeOptionsFrame() {
  static const char* const kFilters[] = {"XenoCode Executable(xc.exe)|xc.exe|All files|*.*",
                                         "XenoCode Command Line Exe(xcc.exe)|xcc.exe|All files|*.*",
                                         "XenoCode Command Line Exe(xbuild.exe)|xbuild.exe|All files|*.*"};
  for (int i = 0; i < int(std::size(kXenoVersions)); ++i) {
    const std::string radio = kXenoVersions[i], edit = "edt" + std::string(kXenoVersions[i] + 2);
    AddControl(radio);
    OnChange(radio, [this, radio] {
      if (!Checked(radio)) return;
      for (const char* other : kXenoVersions)
        if (radio != other) SetChecked(other, false);
    });
    AddControl(edit);
    const std::string filter = kFilters[std::min(i, 2)];
    AddCommand(edit + ".Browse", [this, edit, filter] {
      std::string chosen;
      if (TUIFunctions::ActionBrowseForFile(nullptr, Text(edit), chosen, filter, "Select the XenoCode executable", {}))
        SetText(edit, chosen);
    });
  }
}

void TXenoCodeOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  auto* xeno = dynamic_cast<IKWXenoCodeOptions*>(options);
  if (!xeno) return;
  Changing([&] {
    const int version = int(xeno->GetXenoCodeVersion());
    for (int i = 0; i < int(std::size(kXenoVersions)); ++i) {
      SetChecked(kXenoVersions[i], i == version);
      SetText("edt" + std::string(kXenoVersions[i] + 2), xeno->GetXenoCodeExe(TXenoCodeVersion(i)));
    }
  });
}

void TXenoCodeOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  auto* xeno = dynamic_cast<IKWXenoCodeOptions*>(options);
  if (!xeno) return;
  for (int i = 0; i < int(std::size(kXenoVersions)); ++i) {
    if (Checked(kXenoVersions[i])) xeno->SetXenoCodeVersion(TXenoCodeVersion(i));
    xeno->SetXenoCodeExe(TXenoCodeVersion(i), Text("edt" + std::string(kXenoVersions[i] + 2)));
  }
}

} // namespace Orvel
