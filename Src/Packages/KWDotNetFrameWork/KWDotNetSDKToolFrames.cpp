#include "Packages/KWDotNetFrameWork/KWDotNetSDKToolFrames.h"

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Clr/Orvel.Core.DotNetFrameWork.Interfaces.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetRegasmAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTLBImpAction.h"

namespace Orvel {

namespace {

TObject& Object(IKWAction& action) { return dynamic_cast<TObject&>(action); }

constexpr const char* kVersionPanel[] = {"pnlSDKVersion", "lblSDKVer", "rbUseDefaultSDK", "rbUseSDK", "cbSDKs",
                                         "chkUse64BitTools"};
constexpr const char* kAssemblyFilter = "Assembly (*.dll, *.exe)|*.dll;*.exe";
constexpr const char* kKeyFilter = "Key File (*.snk)|*.snk";
constexpr const char* kTextListFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
constexpr const char* kReferencePanel[] = {"pnlReference", "edtRefScheme", "edtRefID", "edtRefDescription"};

} // namespace

void AddFileDialogCommand(TKWPageModel& page, const std::string& edit, TFileDialogRequest::TKind kind,
                          const std::string& filter, const std::string& emptyName) {
  page.AddCommand(edit + ".Browse", [&page, edit, kind, filter, emptyName] {
    TFileDialogRequest request;
    request.Kind = kind;
    request.Filter = filter;
    if (page.Text(edit).empty()) request.FileName = emptyName;
    else if (page.Action()) {
      try {
        request.FileName = page.Action()->ExpandExpression(page.Text(edit), true);
      } catch (const std::exception&) {
        // A reference that does not expand presets nothing.
      }
    } else request.FileName = page.Text(edit);
    if (ShowFileDialog(request) && !request.Files.empty()) page.SetText(edit, request.Files.front());
  });
}

// ---- Page base ---------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TDotNetSDKToolPage, b) { (void)b; }
TDotNetSDKToolPage::~TDotNetSDKToolPage() = default;

TDotNetSDKToolPage::TDotNetSDKToolPage(const std::string& caption, bool versionPanel) : FVersionPanel(versionPanel) {
  FCaption = caption;
  SetVisible("lblMain", false);
  if (!versionPanel)
    for (const char* control : kVersionPanel) SetVisible(control, false);
}

void TDotNetSDKToolPage::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  if (FVersionPanel) TDotNetToolBaseFrame::DoReadActionData(action);
}

void TDotNetSDKToolPage::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  if (FVersionPanel) TDotNetToolBaseFrame::DoWriteActionData(action);
}

void TDotNetSDKToolPage::Field(const std::string& edit, const std::string& property) {
  AddControl(edit);
  BindProp(edit, property);
}

void TDotNetSDKToolPage::Flag(const std::string& check, const std::string& property) {
  AddControl(check);
  BindFlag(check, property);
}

void TDotNetSDKToolPage::FileField(const std::string& edit, const std::string& property, const std::string& filter) {
  Field(edit, property);
  AddBrowse(edit + ".Browse", edit, filter);
}

void TDotNetSDKToolPage::OpenField(const std::string& edit, const std::string& property, const std::string& filter,
                                   const std::string& emptyName) {
  Field(edit, property);
  AddFileDialogCommand(*this, edit, TFileDialogRequest::dkOpenFile, filter, emptyName);
}

void TDotNetSDKToolPage::FolderField(const std::string& edit, const std::string& property) {
  Field(edit, property);
  AddCommand(edit + ".Browse", [this, edit] {
    std::string folder;
    if (TUIFunctions::ActionBrowseForDirectory(Action(), Text(edit), folder, "Select the working folder"))
      SetText(edit, folder);
  });
}

void TDotNetSDKToolPage::GroupRadios(const std::vector<std::string>& radios) {
  for (const auto& radio : radios)
    OnChange(radio, [this, radio, radios] {
      if (!Checked(radio)) return;
      for (const auto& other : radios)
        if (other != radio) SetChecked(other, false);
    });
}

void TDotNetSDKToolPage::EnumRadios(const std::vector<std::pair<std::string, std::string>>& radioValues,
                                    const std::string& property) {
  std::vector<std::string> radios;
  for (const auto& [radio, value] : radioValues) {
    AddControl(radio);
    radios.push_back(radio);
    BindChecked(
        radio, [property, value](IKWAction& a) { return GetPropAsString(Object(a), property) == value; },
        [property, value](IKWAction& a, bool checked) {
          if (checked) SetPropAsString(Object(a), property, value);
        });
  }
  GroupRadios(radios);
}

void TDotNetSDKToolPage::FlagRadios(const std::string& set, const std::string& cleared, const std::string& property) {
  EnumRadios({{set, "True"}, {cleared, "False"}}, property);
}

void TDotNetSDKToolPage::GenericToolControls() {
  Field("memOptions", "Options");
  FolderField("edtStartDir", "StartDir");
}

void TDotNetSDKToolPage::ReferenceCountControls(const std::string& check) {
  Flag(check, "ReferenceCount");
  Field("edtRefScheme", "RefScheme");
  Field("edtRefID", "RefID");
  Field("edtRefDescription", "RefDescription");
  AddControl("pnlReference");
  AddRule([this, check] {
    for (const char* control : kReferencePanel) SetEnabled(control, Checked(check));
  });
  AddValidation(check, [this, check] {
    const bool missing = Text("edtRefScheme").empty() || Text("edtRefID").empty() || Text("edtRefDescription").empty();
    return Checked(check) && missing ? "Scheme, ID, and Description are all required for reference counting."
                                     : std::string();
  });
}

void TDotNetSDKToolPage::Require(const std::string& edit, std::function<bool()> when, const std::string& reason) {
  AddValidation(edit, [this, edit, when, reason] { return when() && Text(edit).empty() ? reason : std::string(); });
}

// ---- GAC ---------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TGACInstallFrame, b) { (void)b; }

TGACInstallFrame::TGACInstallFrame() : TDotNetSDKToolPage("GAC Install", true) {
  FlagRadios("rbListFile", "rbAssemblyPath", "UseListFile");
  OpenField("edtAssemblyPath", "AssemblyPath", "Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files (*.*)|*.*");
  OpenField("edtAssemblyListFile", "AssemblyListFile", kTextListFilter);
  Flag("chkForce", "Force");
  Require("edtAssemblyPath", [this] { return Checked("rbAssemblyPath"); }, "Assembly Path is required.");
  Require("edtAssemblyListFile", [this] { return Checked("rbListFile"); }, "Assembly Listfile is required.");
  ReferenceCountControls("chkReferenceCount");
}

ORVEL_DEFINE_CLASS(TGACUninstallFrame, b) { (void)b; }

TGACUninstallFrame::TGACUninstallFrame() : TDotNetSDKToolPage("GAC Uninstall", true) {
  for (const char* radio : {"rbAssemblyName", "rbListFile", "rbAssemblyPath"}) AddControl(radio);
  // The path radio wins over the list radio when a stored action has both flags set.
  BindChecked(
      "rbAssemblyPath", [](IKWAction& a) { return GetPropAsString(Object(a), "UseAssemblyPath") == "True"; },
      [](IKWAction& a, bool v) { SetPropAsString(Object(a), "UseAssemblyPath", v ? "True" : "False"); });
  BindChecked(
      "rbListFile",
      [this](IKWAction& a) { return !Checked("rbAssemblyPath") && GetPropAsString(Object(a), "UseListFile") == "True"; },
      [](IKWAction& a, bool v) { SetPropAsString(Object(a), "UseListFile", v ? "True" : "False"); });
  BindChecked(
      "rbAssemblyName", [this](IKWAction&) { return !Checked("rbAssemblyPath") && !Checked("rbListFile"); },
      [](IKWAction&, bool) {});
  GroupRadios({"rbAssemblyName", "rbListFile", "rbAssemblyPath"});
  Field("edtAssemblyName", "AssemblyName");
  OpenField("edtAssemblyListFile", "AssemblyListFile", kTextListFilter);
  OpenField("edtAssemblyPath", "AssemblyPath", "Assembly Files (*.dll)|*.dll|All Files (*.*)|*.*");
  Flag("chkForce", "Force");
  Require("edtAssemblyName", [this] { return Checked("rbAssemblyName"); }, "Assembly Name is required.");
  Require("edtAssemblyListFile", [this] { return Checked("rbListFile"); }, "Assembly Listfile is required.");
  Require("edtAssemblyPath", [this] { return Checked("rbAssemblyPath"); }, "Assembly Path is required.");
  ReferenceCountControls("chkReferenceCount");
}

ORVEL_DEFINE_CLASS(TGACListFrame, b) { (void)b; }

TGACListFrame::TGACListFrame() : TDotNetSDKToolPage("GAC Download Cache", false) {
  FlagRadios("rbDeleteCache", "rbListCache", "DeleteDownloadCache");
  for (const char* control : {"rbUseDefaultSDK", "rbUseSDK", "cbSDKs"}) SetVisible(control, true);
  SetText("rbUseDefaultSDK", "Use default SDK version");
  SetText("rbUseSDK", "Use");
}

void TGACListFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto* tool = dynamic_cast<TKWDotNetAction*>(action.get());
  if (!tool) return;
  SetChecked("rbUseSDK", tool->FOverrideSDKDefault);
  SetChecked("rbUseDefaultSDK", !tool->FOverrideSDKDefault);
  std::vector<std::string> versions;
  if (auto service = DotNetFrameWorkInfoService())
    for (int i = 0; i < service->GetInstalledFrameWorkCount(); ++i)
      versions.push_back(service->GetFrameWork(i)->GetFrameWorkVersion());
  int index = versions.empty() ? -1 : 0;
  for (int i = 0; i < int(versions.size()); ++i)
    if (versions[i] == tool->GetSDKVersion()) index = i;
  SetItems("cbSDKs", versions);
  SetItemIndex("cbSDKs", index);
}

void TGACListFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto* tool = dynamic_cast<TKWDotNetAction*>(action.get());
  if (!tool) return;
  tool->FOverrideSDKDefault = Checked("rbUseSDK");
  // With no framework installed nothing is selected, and the stored version stays.
  if (const int index = ItemIndex("cbSDKs"); index >= 0) tool->SetSDKVersion(Items("cbSDKs")[index]);
}

// ---- Strong names ------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TSNGenerateKeyPairFrame, b) { (void)b; }

TSNGenerateKeyPairFrame::TSNGenerateKeyPairFrame() : TDotNetSDKToolPage("Generate Key Pair", true) {
  OpenField("edtOutputFile", "OutputFile", kKeyFilter, "keypair.snk");
  Require("edtOutputFile", [] { return true; }, "Output file cannot be blank");
}

ORVEL_DEFINE_CLASS(TSNVerifySNFrame, b) { (void)b; }

TSNVerifySNFrame::TSNVerifySNFrame() : TDotNetSDKToolPage("Verify Strong Name", true) {
  FileField("edtAssembly", "Assembly", kAssemblyFilter);
  Flag("chkForce", "Force");
  Flag("chkFailIfValid", "FailIfValid");
}

ORVEL_DEFINE_CLASS(TSNInstallKeyPairFrame, b) { (void)b; }

TSNInstallKeyPairFrame::TSNInstallKeyPairFrame() : TDotNetSDKToolPage("Install Key Pair", true) {
  FileField("edtKeyFile", "KeyFile", kKeyFilter);
  FileField("edtContainer", "ContainerFile", "");
}

ORVEL_DEFINE_CLASS(TSNExtractKeyFrame, b) { (void)b; }

TSNExtractKeyFrame::TSNExtractKeyFrame() : TDotNetSDKToolPage("Extract Public Key", true) {
  EnumRadios({{"rbFromKeyFile", "extractFromKeyFile"},
              {"rbFromAssembly", "extractFromAssembly"},
              {"rbFromContainer", "extractFromContainer"}},
             "ExtractFromType");
  FileField("edtFromKeyFile", "FromKeyFile", kKeyFilter);
  FileField("edtFromAssembly", "FromAssembly", kAssemblyFilter);
  FileField("edtFromContainer", "FromContainer", "");
  EnumRadios({{"rbToKeyFile", "extractToKeyFile"}, {"rbToCSV", "extractToCSV"}, {"rbToClipboard", "extractToClipboard"}},
             "ExtractToType");
  FileField("edtToKeyFile", "ToKeyFile", kKeyFilter);
  FileField("edtToCSV", "ToCSV", "CSV Files (*.csv)|*.csv");
}

ORVEL_DEFINE_CLASS(TSNResignFrame, b) { (void)b; }

TSNResignFrame::TSNResignFrame() : TDotNetSDKToolPage("Re-sign Assembly", true) {
  FileField("edtAssembly", "Assembly", kAssemblyFilter);
  FlagRadios("rbKeyFile", "rbContainer", "UseKeyFile");
  FileField("edtKeyFile", "KeyFile", kKeyFilter);
  FileField("edtContainer", "Container", "");
}

ORVEL_DEFINE_CLASS(TSNGenericFrame, b) { (void)b; }

TSNGenericFrame::TSNGenericFrame() : TDotNetSDKToolPage("Run SN.EXE", true) { GenericToolControls(); }

// ---- Linker, ASP.NET registration, type-library export, Regasm ---------------------------------

ORVEL_DEFINE_CLASS(TALGenericFrame, b) { (void)b; }

TALGenericFrame::TALGenericFrame() : TDotNetSDKToolPage("Run AL.EXE", true) { GenericToolControls(); }

ORVEL_DEFINE_CLASS(TASPdotNetIISInstallFrame, b) { (void)b; }

TASPdotNetIISInstallFrame::TASPdotNetIISInstallFrame() : TDotNetSDKToolPage("ASP .Net IIS Install", true) {
  GenericToolControls();
}

ORVEL_DEFINE_CLASS(TTLBExportFrame, b) { (void)b; }

TTLBExportFrame::TTLBExportFrame() : TDotNetSDKToolPage("TLB Export Options", true) {
  FileField("edtAssemblyName", "AssemblyName", kAssemblyFilter);
  FileField("edtOutputFile", "OutputFile", "TypeLibrary Files (*.tlb)|*.tlb");
  FileField("edtNamesCaseFile", "NamesCaseFile", "Capitalization File (*.txt)|*.txt|All Files|*.*");
  Flag("chkNoLogo", "NoLogo");
  Flag("chkSilent", "Silent");
}

ORVEL_DEFINE_CLASS(TKWRegasmActionFrame, b) { (void)b; }

TKWRegasmActionFrame::TKWRegasmActionFrame() : TDotNetSDKToolPage("Regasm Options", true) {
  // The mode is read and written by hand: it spreads over the radios and both checks.
  for (const char* control : {"rbRegister", "rbUnregister", "chkGenRegFile", "chkTypeLib"}) AddControl(control);
  SetChecked("rbRegister", true);
  GroupRadios({"rbRegister", "rbUnregister"});
  FileField("edtRegFile", "GenRegFile", "Reg File (*.reg)|*.reg");
  FileField("edtTypeLib", "ExportToTLB", "TypeLibrary File (*.tlb)|*.tlb");
  FileField("edtAssemblyPath", "AssemblyPath", kAssemblyFilter);
  for (auto [check, property] : {std::pair{"chkCodebase", "Codebase"}, {"chkRegistered", "Registered"},
                                 {"chkNoLogo", "NoLogo"}, {"chkSilent", "Silent"}, {"chkVerbose", "Verbose"}})
    Flag(check, property);
  // The reg file and the type library exclude each other.
  OnChange("chkGenRegFile", [this] {
    if (Checked("chkGenRegFile")) SetChecked("chkTypeLib", false);
  });
  OnChange("chkTypeLib", [this] {
    if (Checked("chkTypeLib")) SetChecked("chkGenRegFile", false);
  });
  AddRule([this] {
    const bool unregister = Checked("rbUnregister");
    SetEnabled("chkGenRegFile", !unregister);
    SetEnabled("edtRegFile", !unregister);
    SetText("chkTypeLib", unregister ? "Unregister type library (/tlb):" : "Generate and register type library (/tlb):");
  });
}

void TKWRegasmActionFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  TDotNetSDKToolPage::DoReadActionData(action);
  auto& regasm = dynamic_cast<TKWRegasmAction&>(*action);
  const TRegAsmMode mode = regasm.FRegAsmMode;
  SetChecked("rbUnregister", mode == asmUnregister);
  SetChecked("rbRegister", mode != asmUnregister);
  SetChecked("chkGenRegFile", mode == asmGenerateRegFile);
  SetChecked("chkTypeLib", mode == asmGenAndRegTLB || (mode == asmUnregister && regasm.FUnregisterTlb));
}

void TKWRegasmActionFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  TDotNetSDKToolPage::DoWriteActionData(action);
  auto& regasm = dynamic_cast<TKWRegasmAction&>(*action);
  if (Checked("rbUnregister")) regasm.FRegAsmMode = asmUnregister;
  else if (Checked("chkGenRegFile")) regasm.FRegAsmMode = asmGenerateRegFile;
  else if (Checked("chkTypeLib")) regasm.FRegAsmMode = asmGenAndRegTLB;
  else regasm.FRegAsmMode = asmRegister;
  regasm.FUnregisterTlb = Checked("chkTypeLib");
}

// ---- Type-library import -----------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TTLBImportFrame, b) { (void)b; }

TTLBImportFrame::TTLBImportFrame() : TDotNetSDKToolPage("Files && Options", true) {
  FileField("edtTypeLibraryName", "TypeLibraryName",
            "TLB & DLL Files (*.tlb;*.dll)|*.tlb;*.dll|TLB Files (*.tlb)|*.tlb|DLL Files (*.dll)|*.dll|All Files|*.*");
  FileField("edtAssemblyOutFile", "AssemblyOutFile", "Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files|*.*");
  for (auto [edit, property] :
       {std::pair{"edtResourceID", "ResourceID"}, {"edtNamespace", "Namespace"}, {"edtAsmVersion", "AsmVersion"}})
    Field(edit, property);
  for (auto [check, property] : {std::pair{"chkAllowUnsafe", "AllowUnsafe"}, {"chkPrimary", "Primary"},
                                 {"chkSysArray", "SysArray"}, {"chkTransform", "Transform"}})
    Flag(check, property);
}

ORVEL_DEFINE_CLASS(TTLBImportReferencesFrame, b) { (void)b; }

TTLBImportReferencesFrame::TTLBImportReferencesFrame() : TDotNetSDKToolPage("References", false) {
  Flag("chkStrictRef", "StrictRef");
  // The memo's text ends every line with a break, as a memo's lines do, so that an empty line
  // added last is kept.
  AddControl("memReferences");
  BindText(
      "memReferences", [](IKWAction& a) { return dynamic_cast<TTLBImportAction&>(a).FReferences.Text(); },
      [](IKWAction& a, const std::string& v) { dynamic_cast<TTLBImportAction&>(a).FReferences.SetText(v); });
  AddControl("edtReference");
  AddBrowse("edtReference.Browse", "edtReference", "Assemblies (*.dll, *.exe)|*.dll;*.exe");
  // An empty entry is added too; the command line skips it.
  AddCommand("btnAddReference", [this] {
    std::string text = Text("memReferences");
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    SetText("memReferences", text + Text("edtReference") + "\r\n");
    SetText("edtReference", "");
  });
}

ORVEL_DEFINE_CLASS(TTLBImportSNFrame, b) { (void)b; }

TTLBImportSNFrame::TTLBImportSNFrame() : TDotNetSDKToolPage("Strong Name", false) {
  FileField("edtPublicKeyFile", "PublicKeyFile", "Key File (*.snk)|*.snk|All Files|*.*");
  FileField("edtKeyFile", "KeyFile", "Key File (*.snk)|*.snk|All Files|*.*");
  FileField("edtKeyContainer", "KeyContainer", "All Files|*.*");
  Flag("chkDelaySign", "DelaySign");
}

ORVEL_DEFINE_CLASS(TTLBImpLoggingFrame, b) { (void)b; }

TTLBImpLoggingFrame::TTLBImpLoggingFrame() : TDotNetSDKToolPage("Logging", false) {
  for (auto [check, property] : {std::pair{"chkNoLogo", "NoLogo"}, {"chkSilent", "Silent"}, {"chkVerbose", "Verbose"}})
    Flag(check, property);
}

} // namespace Orvel
