#include "Packages/KWDotNetFrameWork/KWObfuscatorActions.h"

#include <filesystem>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWDotfuscatorOptions.h"

namespace Orvel {

using KWDotNetToolArgs::Hex8;
using KWDotNetToolArgs::QuotedWithBlank;

namespace {

const char* const kEnterpriseProps[] = {"IsEnterprise",          "EnterpriseAssemblyName",   "EnterpriseExcludeAssemblyName",
                                        "EnterpriseApplication", "EnterpriseConfigFile",     "EnterpriseEncryptStrings",
                                        "EnterpriseNoSerializable", "EnterpriseSatelliteAssemblies"};

// The folder (with its parents) made for a path the tool writes into.
void MakeFolder(const std::string& folder) {
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
}

} // namespace

ORVEL_DEFINE_CLASS(TKWDotfuscatorAction, b) {
  using C = TKWDotfuscatorAction;
  KWActionInfo(b, "Dotfuscator");
  b.ClassAttr<SerializeAsAttribute>("action.dotfuscator.execute");
  b.Prop("InvestigateOnly", &C::FInvestigateOnly);
  b.Strings("Properties", &C::FProperties);
  b.Prop("ConfigurationFile", &C::FConfigurationFile);
  b.Prop("Verbosity", &C::FVerbosity);
  b.Prop("ShowDotfuscatorWindow", &C::FShowDotfuscatorWindow);
}

ORVEL_DEFINE_CLASS(TKWDemeanorAction, b) {
  using C = TKWDemeanorAction;
  KWActionInfo(b, "Demeanor");
  b.ClassAttr<SerializeAsAttribute>("action.demeanor.execute");
  b.Prop("AssemblyName", &C::FAssemblyName);
  b.Prop("ObfuscateAll", &C::FObfuscateAll);
  b.Prop("CompilerControlled", &C::FCompilerControlled);
  b.Strings("Exclude", &C::FExclude);
  b.Prop("InSitu", &C::FInSitu);
  b.Prop("OutputFolder", &C::FOutputFolder);
  b.Prop("Naming", &C::FNaming);
  b.Prop("ReportFile", &C::FReportFile);
  b.Prop("ObfuscateCategories", &C::FObfuscateCategories);
  b.Prop("ForceParameters", &C::FForceParameters);
  b.Strings("RegularExpressions", &C::FRegularExpressions);
  b.Prop("Verbose", &C::FVerbose);
  b.Prop("IsEnterprise", &C::FIsEnterprise);
  b.Prop("EnterpriseAssemblyName", &C::FEnterpriseAssemblyName);
  b.Strings("EnterpriseExcludeAssemblyName", &C::FEnterpriseExcludeAssemblyName);
  b.Prop("EnterpriseApplication", &C::FEnterpriseApplication);
  b.Prop("EnterpriseConfigFile", &C::FEnterpriseConfigFile);
  b.Prop("EnterpriseEncryptStrings", &C::FEnterpriseEncryptStrings);
  b.Prop("EnterpriseNoSerializable", &C::FEnterpriseNoSerializable);
  b.Strings("EnterpriseSatelliteAssemblies", &C::FEnterpriseSatelliteAssemblies);
}

TKWDotfuscatorAction::TKWDotfuscatorAction() { FRedirectStdErr = true; }

std::string TKWDotfuscatorAction::GetExecutable() {
  auto options = DotfuscatorOptions();
  return options ? options->GetDotfuscatorExe() : std::string();
}

bool TKWDotfuscatorAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  if (GetExecutable().empty()) {
    error->AddError("Dotfuscation Option", "Dotfuscator Executable path not set",
                    std::dynamic_pointer_cast<IInterface>(DotfuscatorOptions()));
    ok = false;
  }
  return Require(error, FConfigurationFile.empty(), "Configuration File", "Configuration file is not set") && ok;
}

std::string TKWDotfuscatorAction::GetStartingDir(const std::string&) {
  std::string file;
  if (!TryExpandExpression("Configuration File", FConfigurationFile, file, true)) return {};
  return KWDotNetUtils::FolderOf(file);
}

bool TKWDotfuscatorAction::GetCommandLine(ICommandLineBuilder& builder) {
  FHideWindow = !FShowDotfuscatorWindow;
  if (FVerbosity == dvQuiet) builder.AddArgument("/q", "", qtNone);
  if (FVerbosity == dvVerbose) builder.AddArgument("/v", "", qtNone);
  if (FInvestigateOnly) builder.AddArgument("/i", "", qtNone);
  std::string pairs;
  for (int i = 0; i < FProperties.Count(); ++i) {
    if (FProperties[i].size() <= 2) continue;
    const std::string name = ExpandExpression(FProperties.Names(i), true);
    const std::string value = ExpandExpression(FProperties.ValueFromIndex(i), true);
    pairs += (pairs.empty() ? "" : ",") + name + "=" + QuotedWithBlank(value);
  }
  if (!pairs.empty()) builder.AddArgument("/p=" + pairs, "", qtNone);
  std::string config;
  if (!TryExpandExpression("Configuration File", FConfigurationFile, config, true)) return false;
  if (!KWDotNetUtils::FileExists(config)) {
    SendMessage("Error: Configuration file does not exists or not specified", TStatusTag::Error);
    return false;
  }
  builder.AddArgument("", config, qtDouble);
  if (FVerbosity != dvQuiet) SendMessage("Using commandline: " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

bool TKWDotfuscatorAction::InterpretResult(uint32_t exitCode) {
  if (exitCode == 0 && FVerbosity == dvQuiet) SendMessage("Done", TStatusTag::Success);
  else SendMessage("Return value is: $" + Hex8(exitCode), exitCode == 0 ? TStatusTag::Success : TStatusTag::Error);
  return exitCode == 0;
}

TKWDemeanorAction::TKWDemeanorAction() {
  FObfuscateCategories = {dcEnumerations, dcEvents, dcFields, dcMethods, dcParameters, dcProperties, dcTypes, dcResources};
}

std::string TKWDemeanorAction::GetExecutable() {
  auto options = DemeanorOptions();
  return options ? options->GetDemeanorExe() : std::string();
}

bool TKWDemeanorAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWExecuteAbstractAction::Validate(error);
  if (!KWDotNetUtils::FileExists(GetExecutable())) {
    error->AddError("Demeanor Options", "Path to demeanor.exe not specified or not found",
                    std::dynamic_pointer_cast<IInterface>(DemeanorOptions()));
    ok = false;
  }
  return Require(error, FAssemblyName.empty(), "Assembly Name", "Assembly name has not been set") && ok;
}

namespace {

void AddLines(TStringList& list, std::initializer_list<const char*> lines) {
  for (const char* line : lines) list.Add(line);
}

} // namespace

void TKWDotfuscatorAction::GetPropertyAlias(TStringList& list) const {
  TKWExecuteAbstractAction::GetPropertyAlias(list);
  AddLines(list, {"[Dotfuscator]", "InvestigateOnly=Investigate Only", "Properties=Properties",
                  "ConfigurationFile=Configuration File", "Verbosity=Verbosity",
                  "ShowDotfuscatorWindow=Show Dotfuscator Window"});
}

void TKWDotfuscatorAction::GetPropertyHelp(TStringList& list) const {
  TKWExecuteAbstractAction::GetPropertyHelp(list);
  AddLines(list,
           {"InvestigateOnly=If activated, Dotfuscator runs without writing anything to the output. For testing only",
            "Properties=List of additional properties need\u00e9d to configure the configuration file. Optional",
            "ConfigurationFile=THe file containing the configuration for the obfuscation. This file should be created in "
            "the Dotfuscator GUI. Required",
            "Verbosity=Sets the analysis report level.",
            "ShowDotfuscatorWindow=Show Dotfuscator window, useful for community edition as it pops up a dialog"});
}

void TKWDemeanorAction::GetPropertyAlias(TStringList& list) const {
  TKWExecuteAbstractAction::GetPropertyAlias(list);
  AddLines(list, {"[Demeanor (All Versions)]", "AssemblyName=Assembly Name", "ObfuscateAll=Obfuscate All",
                  "CompilerControlled=Compiler Controlled Obfuscation", "Exclude=Exclude", "InSitu=Obfuscate In Situ",
                  "OutputFolder=Output Folder", "Naming=Naming", "ReportFile=Report File",
                  "ObfuscateCategories=Obfuscate Elements", "ForceParameters=Force Parameters",
                  "RegularExpressions=Regular Expressions", "Verbose=Verbose Output", "IsEnterprise=Is Enterprise",
                  "[Demeanor (Enterprise Only)]", "EnterpriseAssemblyName=Assembly Name",
                  "EnterpriseExcludeAssemblyName=Exclude Assembly Name", "EnterpriseApplication=Obfuscate Application",
                  "EnterpriseConfigFile=Configuration File", "EnterpriseEncryptStrings=Encrypt Strings",
                  "EnterpriseNoSerializable=No Serializable", "EnterpriseSatelliteAssemblies=Satellite Assemblies"});
}

void TKWDemeanorAction::GetPropertyHelp(TStringList& list) const {
  TKWExecuteAbstractAction::GetPropertyHelp(list);
  AddLines(list,
           {"AssemblyName=Filename of the assembly to obfuscate.",
            "ObfuscateAll=Obfuscate as many symbols as possible ignoring the visibility of the type.",
            "CompilerControlled=Requests to change the accessibility of obfuscated methods and fields to "
            "compiler-controlled (a.k.a. privatescope) accessibility.",
            "Exclude=Do not obfuscate the specified types or members",
            "InSitu=Obfuscate the metadata in situ and leave the rest of the portable-executable (PE) file untouched",
            "OutputFolder=Directory in which to place the obfuscated assembly. The directory cannot be the same as the "
            "directory containing the input assembly.",
            "Naming=Forces obfuscation to use either alphabetic Latin characters, numbers or Unicode code points as the "
            "obfuscated names.",
            "ReportFile=Creates an XML-based obfuscation report file in the output directory.",
            "ObfuscateCategories=These diagnostic options allow you to disable all obfuscation of the specified category "
            "of types or members.",
            "ForceParameters=Forces all parameter names to be obfuscated, for obfuscated and unobfuscated methods.",
            "RegularExpressions=Do not obfuscate types and members that match the specified regular expressions.",
            "Verbose=Display obfuscation statistics to the console.",
            "IsEnterprise=Specifies whether the Personal or the Enterprise Edition is installed. Some options are only "
            "supported in the Enterpise Edition.",
            "EnterpriseAssemblyName=Adds an assembly to the set of assemblies obfuscated when you specify the Obfuscate "
            "Application option.",
            "EnterpriseExcludeAssemblyName=Excludes an assembly from the set of assemblies obfuscated when you specify "
            "the Obfuscate Application option.",
            "EnterpriseApplication=Requests obfuscation of an entire application plus all dependent private assemblies "
            "that are statically referenced by the specified application, plus their statically referenced dependent "
            "private assemblies, and so on.",
            "EnterpriseConfigFile=Reads a previously written report file and use the information in the file when "
            "performing the current obfuscation.",
            "EnterpriseEncryptStrings=Encrypts the literal strings present in the obfuscated assemblies.",
            "EnterpriseNoSerializable=Does not obfuscate the name of types to which you have applied the [Serializable] "
            "attribute.",
            "EnterpriseSatelliteAssemblies=Updates the names of managed resources in culture-specific satellite resource "
            "assemblies."});
}

void TKWDemeanorAction::GetHiddenProperties(TStringList& list) const {
  TKWExecuteAbstractAction::GetHiddenProperties(list);
  for (const char* name : kEnterpriseProps) list.Add(name);
}

bool TKWDemeanorAction::GetCommandLine(ICommandLineBuilder& builder) {
  for (const auto& [set, name] : {std::pair<bool, const char*>{FObfuscateAll, "/all"},
                                  {FCompilerControlled, "/cc"},
                                  {FInSitu, "/insitu"},
                                  {FVerbose, "/v"}})
    if (set) builder.AddArgument(name, "", qtNone);
  if (FExclude.Count() > 0) builder.AddArgument("/x:" + FExclude.CommaText(), "", qtNone);
  for (int i = 0; i < FRegularExpressions.Count(); ++i) builder.AddArgument("/xr:" + FRegularExpressions[i], "", qtNone);
  static const char* const kNames[] = {"/names:alpha", "/names:numeric", "/names:unicode"};
  builder.AddArgument(kNames[FNaming], "", qtNone);
  if (!FOutputFolder.empty()) {
    const std::string folder = ExpandExpression(FOutputFolder, true);
    MakeFolder(folder);
    builder.AddArgument("/out:" + QuotedWithBlank(folder), "", qtNone);
  }
  if (!FReportFile.empty()) {
    const std::string report = ExpandExpression(FReportFile, true);
    MakeFolder(KWDotNetUtils::FolderOf(report));
    builder.AddArgument("/report:" + QuotedWithBlank(report), "", qtNone);
  }
  static const char* const kNoCategory[] = {"/noEnumerations", "/noEvents", "/noFields", "/noMethods",
                                            "/noParameters",   "/noProperties", "/noTypes", "/noResources"};
  for (int c = dcEnumerations; c <= dcResources; ++c)
    if (!FObfuscateCategories.Contains(static_cast<TDemeanorCategory>(c))) builder.AddArgument(kNoCategory[c], "", qtNone);
  if (FForceParameters) builder.AddArgument("/forceparameters", "", qtNone);
  builder.AddArgument("", ExpandExpression(FAssemblyName, true), qtDouble);
  if (FVerbose) SendMessage("Using commandline: " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

bool TKWDemeanorAction::InterpretResult(uint32_t exitCode) {
  if (exitCode != 0) SendMessage("ReturnValue is $" + Hex8(exitCode), TStatusTag::Error);
  return exitCode == 0;
}

std::string TKWDotfuscatorAction::GetExecutableSetting() const {
  return KWDotNetToolArgs::ToolPathSetting("Dotfuscator", TKWDotfuscatorOptions::GetCategory(), TKWDotfuscatorOptions::GetName(),
                                           TKWDotfuscatorOptions::kValueKey);
}

std::string TKWDemeanorAction::GetExecutableSetting() const {
  return KWDotNetToolArgs::ToolPathSetting("Demeanor (demeanor.exe)", TKWDemeanorOptions::GetCategory(),
                                           TKWDemeanorOptions::GetName(), TKWDemeanorOptions::kValueKey);
}

} // namespace Orvel
