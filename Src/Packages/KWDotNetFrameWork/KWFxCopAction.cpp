#include "Packages/KWDotNetFrameWork/KWFxCopAction.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWFxCopOptions.h"

namespace Orvel {

namespace {

std::string ReplaceDir(const std::string& text) {
  auto options = FxCopOptions();
  return options ? options->ReplaceFxCopDir(text) : text;
}

std::vector<std::string> CommaItems(const std::string& text) {
  TStringList list;
  list.SetCommaText(text);
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

struct TExitBit {
  uint32_t Bit;
  const char* Text;
};
constexpr TExitBit kExitBits[] = {
    {0x1, "No analysis performed"},         {0x2, "An exception occurred"},
    {0x4, "Could not load the project file"}, {0x8, "Could not load an assembly"},
    {0x10, "Could not load a rules library"}, {0x20, "Could not import a report"},
    {0x40, "Could not create the output"},    {0x80, "Invalid command-line"},
    {0x100, "Initialization error"},          {0x200, "Assembly reference error"},
    {0x1000000, "Unknown error"},
};

} // namespace

ORVEL_DEFINE_CLASS(TKWFxCopAction, b) {
  using C = TKWFxCopAction;
  KWActionInfo(b, "FxCop");
  b.ClassAttr<SerializeAsAttribute>("action.fxcop");
  b.Prop("ProjectFile", &C::FProjectFile);
  b.Prop("Targets", &C::FTargets);
  b.Prop("Rules", &C::FRules);
  b.Prop("Directories", &C::FDirectories);
  b.Prop("OutputFilename", &C::FOutputFilename);
  b.Prop("ImportReports", &C::FImportReports);
  b.Prop("PlatformFolder", &C::FPlatformFolder);
  b.Prop("AnalyzeTypes", &C::FAnalyzeTypes);
  b.Prop("TransformationXSL", &C::FTransformationXSL);
  b.Prop("OutXSL", &C::FOutXSL);
  b.Prop("IgnoreGenerated", &C::FIgnoreGenerated);
  b.Prop("Culture", &C::FCulture);
  b.Prop("CaptureOutput", &C::FCaptureOutput);
  b.Prop("SummaryReport", &C::FSummaryReport);
  b.Prop("VerboseReport", &C::FVerboseReport);
  b.Prop("UpdateProjectFile", &C::FUpdateProjectFile);
  b.Prop("ApplyXSLToReport", &C::FApplyXSLToReport);
  b.Prop("AdditionalCommandLineArgs", &C::FAdditionalCommandLineArgs);
  b.Prop("ExludeRules", &C::FExludeRules);
  b.Prop("SearchGac", &C::FSearchGac);
}

TKWFxCopAction::TKWFxCopAction() = default;

std::shared_ptr<IProcess> TKWFxCopAction::NewProcess() { return TProcess::NewProcess(); }

bool TKWFxCopAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool base = TKWAction::Validate(error);
  return ExecuteValidate(error) && base;
}

bool TKWFxCopAction::ExecuteValidate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  auto fail = [&](const char* caption, const std::string& text) {
    ok = false;
    if (error) error->AddError(caption, text);
    else SendMessage(text + "!", TStatusTag::Error);
  };
  if (error) {
    auto options = FxCopOptions();
    if (!options || options->GetFxCopExe().empty()) {
      ok = false;
      error->AddError("FxCop Options", "The path to FxCopCmd.exe has not been set in the options",
                      std::dynamic_pointer_cast<IInterface>(options));
    }
  }
  if (FOutputFilename.empty() && !FCaptureOutput)
    fail("OutputFilename", "Either OutputFilename or CaptureOutput must be set");
  if (FSearchGac) {
    if (FProjectFile.empty() && FTargets.empty()) fail("ProjectFile", "Either ProjectFile or Targets must be specified");
  } else if (FProjectFile.empty() && (FTargets.empty() || FRules.empty())) {
    fail("ProjectFile", "Either ProjectFile or both Targets and Rules must be specified");
  }
  return ok;
}

std::string TKWFxCopAction::PathForm(const std::string& raw) {
  std::string value = KWDotNetUtils::StripDoubleQuotes(ExpandExpression(ReplaceDir(raw), true));
  return value.find(' ') != std::string::npos ? "\"" + value + "\"" : value;
}

void TKWFxCopAction::AddItems(std::string& params, const char* prefix, const std::string& raw) {
  for (const auto& item : CommaItems(ExpandExpression(ReplaceDir(raw), true))) params += prefix + PathForm(item) + " ";
}

bool TKWFxCopAction::GetParams(std::string& params) {
  params.clear();
  FStartDir.clear();
  if (!FProjectFile.empty()) {
    FStartDir = KWDotNetUtils::FolderOf(ExpandExpression(ReplaceDir(FProjectFile), true));
    params += "/p:" + PathForm(FProjectFile) + " ";
  }
  AddItems(params, "/f:", FTargets);
  AddItems(params, "/r:", FRules);
  AddItems(params, "/directory:", FDirectories);
  AddItems(params, "/i:", FImportReports);
  std::string value;
  if (!TryExpandExpression("Exclude Rules", FExludeRules, value, false)) return false;
  for (const auto& item : CommaItems(value)) params += "/rid:-" + item + " ";
  if (!FOutputFilename.empty()) params += "/o:" + PathForm(FOutputFilename) + " ";
  if (!FPlatformFolder.empty()) params += "/plat:" + PathForm(FPlatformFolder) + " ";
  if (!FAnalyzeTypes.empty()) params += "/t:" + ExpandExpression(FAnalyzeTypes, true) + " ";
  if (!TryExpandExpression("Transformation XSL", FTransformationXSL, value, false)) return false;
  if (!value.empty()) {
    params += "/cXsl:" + PathForm(value) + " ";
    if (FApplyXSLToReport) params += "/aXsl ";
  }
  if (!TryExpandExpression("Out XSL", FOutXSL, value, false)) return false;
  if (!value.empty()) params += "/oXsl:" + PathForm(value) + " ";
  for (const auto& [set, piece] : {std::pair<bool, const char*>{FCaptureOutput, "/c "},
                                   {FSummaryReport, "/s "},
                                   {FVerboseReport, "/v "},
                                   {FUpdateProjectFile, "/u "},
                                   {FSearchGac, "/searchgac "}})
    if (set) params += piece;
  // The culture goes as stored.
  if (!FCulture.empty()) params += "/culture:" + FCulture + " ";
  if (FIgnoreGenerated) params += "/igc ";
  if (!TryExpandExpression("Additional Command Line Arguments", FAdditionalCommandLineArgs, value, false)) return false;
  if (!value.empty()) params += value + " ";
  params = Trim(params);
  return true;
}

bool TKWFxCopAction::Execute() {
  auto options = FxCopOptions();
  std::string exe;
  if (!TryExpandExpression("FxCopExe", options ? options->GetFxCopExe() : std::string(), exe, false)) return false;
  if (exe.empty()) {
    SendMessage("The path to the FxCop executable has not been set under Tools->Options->.NET Tools (the machine-wide "
                "option file, [FxCop] FxCopExe)",
                TStatusTag::Error);
    return false;
  }
  auto process = NewProcess();
  process->SetExecutable(exe);
  std::string params;
  if (!GetParams(params)) return false;
  process->SetStartDir(FStartDir);
  process->SetParams(params);
  SendMessage("Calling FxCop with command line: " + params, TStatusTag::Information);
  TStringList output;
  uint32_t exitCode = 0;
  try {
    process->SetRedirectStdOut(true);
    process->SetRedirectStdErr(true);
    process->SetWaitForCompletion(true);
    exitCode = process->Execute(output);
  } catch (const std::exception& e) {
    SendMessage(std::string("Error running FXCop : ") + e.what(), TStatusTag::Error);
    return false;
  }
  const bool ok = exitCode == 0;
  bool known = false;
  for (const auto& bit : kExitBits) known = known || (exitCode & bit.Bit);
  if (known) {
    SendMessage("FXCOP ERROR(S):", TStatusTag::Error);
    for (const auto& bit : kExitBits)
      if (exitCode & bit.Bit) SendMessage(bit.Text, TStatusTag::Error);
  }
  if (!ok || FCaptureOutput) {
    const std::string prefix = "Messages  : ";
    for (int i = 0; i < output.Count(); ++i) {
      const std::string line = output[i];
      SendMessage(line, TStatusTag::Information);
      if (line.rfind(prefix, 0) != 0) continue;
      const std::string rest = line.substr(prefix.size());
      int count = 0;
      if (!TryStrToInt(Trim(rest.substr(0, rest.find(' '))), count)) count = 0;
      SendMetricInt("Static_Analysis", "Messages", count, false);
    }
  }
  return ok;
}

void TKWFxCopAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[FxCop]", "ProjectFile=FxCop Project File", "Targets=Target Assemblies", "Rules=Rule Assemblies",
                           "Directories=Target Dependency Folders", "OutputFilename=Output Filename",
                           "ImportReports=Imported Reports and Projects", "PlatformFolder=MsCorLib Folder",
                           "AnalyzeTypes=Types To Analyze", "TransformationXSL=Output XSL Transform FIle",
                           "CaptureOutput=Capture Output", "SummaryReport=Include Summary In Report",
                           "VerboseReport=Verbose Report", "UpdateProjectFile=Update Project File"})
    list.Add(line);
}

void TKWFxCopAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"ProjectFile=The FxCop Project File to read settings from. Can be combined with Target Assemblies. If not set, both "
        "Targets and Rules must be set.",
        "Targets=Assemblies or folders containing assemblies to check with FxCop.",
        "Rules=Assemblies or folders with assemblies containing FxCop rules.",
        "Directories=Directories where assemblies required by the targets are located.",
        "OutputFilename=The file to save the output to. If not specified, Capture Output must be set to true.",
        "ImportReports=Reports and/or FxCop Projects to import in this run.",
        "PlatformFolder=The location of the version of mscorlib.dll used to build the target assemblies. Not needed if the "
        "target assemblies use the same mscorlib as FxCop.",
        "AnalyzeTypes=List of types and members that should be analyzed. If empty, all types and members are analyzed.",
        "TransformationXSL=XSL or XSLT file used to transform the output to another format.",
        "CaptureOutput=Indicates whether the output should be captured or not. If this property is false, Output Filename "
        "must be set to a valid filename.",
        "SummaryReport=Indicates whether a sumary report should be added to the output.",
        "VerboseReport=Indicates whether the output is verbose or not.",
        "UpdateProjectFile=Indicates whether the project file should be updated with the result of this run or not. Only "
        "valid if Project Filename is set."})
    list.Add(line);
}

} // namespace Orvel
