#include "Packages/KWDotNetFrameWork/KWSandCastleActions.h"

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Actions/Orvel.Core.Actions.HeldObject.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"
#include "Packages/KWDotNetFrameWork/KWSandCastleOptions.h"

namespace Orvel {

namespace {

std::string OptionPath(std::string (IKWSandCastleOptions::*get)() const) {
  auto options = SandCastleOptions();
  return options ? ((*options).*get)() : std::string();
}

// The folder of the expanded file, with its delimiter; empty when it does not expand.
std::string FolderOfExpanded(TKWAction& action, const std::string& raw) {
  std::string file;
  if (!action.TryExpandExpression("Working Directory", raw, file, false)) return {};
  return KWDotNetUtils::FolderOf(file);
}

} // namespace

ORVEL_DEFINE_CLASS(TKWSandCastleMRefBuilderAction, b) {
  using C = TKWSandCastleMRefBuilderAction;
  KWActionInfo(b, "SandCastle - MRefBuilder");
  b.ClassAttr<SerializeAsAttribute>("action.sandcastle.mrefbuilder");
  b.Prop("UseInputFileSet", &C::FUseInputFileSet);
  b.Prop("InputFileSetName", &C::FInputFileSetName);
  b.Strings("Assemblies", &C::FAssemblies);
  b.Prop("OutputFile", &C::FOutputFile);
  b.Strings("DependencyAssemblies", &C::FDependencyAssemblies);
  b.Prop("UseDependencyFileSet", &C::FUseDependencyFileSet);
  b.Prop("DependencyFileSetName", &C::FDependencyFileSetName);
  b.Prop("IncludeInternal", &C::FIncludeInternal);
  b.Prop("IncludeNamespace", &C::FIncludeNamespace).Default(true);
}

ORVEL_DEFINE_CLASS(TKWSandCastleBuildAssemblerAction, b) {
  KWActionInfo(b, "SandCastle - BuildAssembler");
  b.ClassAttr<SerializeAsAttribute>("action.sandcastle.buildassembler");
  b.Prop("ManifestFile", &TKWSandCastleBuildAssemblerAction::FManifestFile);
  b.Prop("ConfigFile", &TKWSandCastleBuildAssemblerAction::FConfigFile);
}

ORVEL_DEFINE_CLASS(TKWSandCastleXslTransformAction, b) {
  using C = TKWSandCastleXslTransformAction;
  KWActionInfo(b, "SandCastle - XslTransform");
  b.ClassAttr<SerializeAsAttribute>("action.sandcastle.xsltransform");
  b.Strings("Arguments", &C::FArguments);
  b.Prop("InputFile", &C::FInputFile);
  b.Prop("OutputFile", &C::FOutputFile);
  b.Strings("TransformFiles", &C::FTransformFiles);
}

std::string TKWSandCastleMRefBuilderAction::GetFormattedDescription() const {
  if (FUseInputFileSet) return GetActionName() + " [ " + FInputFileSetName + " ]";
  return GetActionName() + " [ Assemblies: " + std::to_string(FAssemblies.Count()) + " ]";
}

std::string TKWSandCastleMRefBuilderAction::GetExecutable() { return OptionPath(&IKWSandCastleOptions::GetMRefBuilderPath); }
std::string TKWSandCastleMRefBuilderAction::GetStartingDir(const std::string&) { return FolderOfExpanded(*this, FOutputFile); }

bool TKWSandCastleMRefBuilderAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWExecuteAbstractAction::Validate(error);
  ok = Require(error, !FUseInputFileSet && FAssemblies.Count() == 0, "Assemblies", "One or more input assemblies must be specified") && ok;
  ok = Require(error, FUseInputFileSet && FInputFileSetName.empty(), "Input File Set",
               "The file set to retrieve the input assemblies from must be specified") &&
       ok;
  return Require(error, FOutputFile.empty(), "Output File", "An output file must be specified") && ok;
}

std::vector<std::string> TKWSandCastleMRefBuilderAction::FileSetFiles(const std::string& name) {
  std::vector<std::string> files;
  auto service = GetProjectObjectService();
  auto object = service ? service->AquireProjectObject(name, "FileSetObject") : nullptr;
  if (!object) return files;
  WithHeldObject(service, object, [&] {
    auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(object);
    if (!fileSet) return;
    TStringList lines;
    lines.SetText(fileSet->GetFileListAsString(TFileSetQuoteType::qtNone, TFileSetSepType::spCRLF));
    for (int i = 0; i < lines.Count(); ++i) files.push_back(lines[i]);
  });
  return files;
}

std::vector<std::string> TKWSandCastleMRefBuilderAction::ExpandedLines(const TStringList& lines, const char* propName) {
  std::vector<std::string> out;
  std::string value;
  for (int i = 0; i < lines.Count(); ++i)
    if (TryExpandExpression(propName, lines[i], value, false)) out.push_back(value);
  return out;
}

bool TKWSandCastleMRefBuilderAction::GetCommandLine(ICommandLineBuilder& builder) {
  for (const auto& file : FUseInputFileSet ? FileSetFiles(FInputFileSetName) : ExpandedLines(FAssemblies, "Assembly"))
    builder.AddArgument("", file, qtAutoDouble);
  builder.SetDefValueSep(":");
  for (const auto& file : FUseDependencyFileSet ? FileSetFiles(FDependencyFileSetName)
                                                : ExpandedLines(FDependencyAssemblies, "Dependency Assembly"))
    builder.AddArgument("/dep", file, qtAutoDouble);
  std::string output;
  if (!TryExpandExpression("Output File", FOutputFile, output, false)) return false;
  builder.AddArgument("/out", output, qtAutoDouble);
  builder.AddArgument(FIncludeInternal ? "/internal+" : "/internal-", "", qtNone);
  SendMessage("Calling MRefBuilder with parameters: " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

std::string TKWSandCastleBuildAssemblerAction::GetExecutable() {
  return OptionPath(&IKWSandCastleOptions::GetBuildAssemblerPath);
}
std::string TKWSandCastleBuildAssemblerAction::GetStartingDir(const std::string&) { return FolderOfExpanded(*this, FConfigFile); }

bool TKWSandCastleBuildAssemblerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWExecuteAbstractAction::Validate(error);
  ok = Require(error, FManifestFile.empty(), "Manifest", "The Manifest file must be specified") && ok;
  return Require(error, FConfigFile.empty(), "Configuration", "The Configuration file must be specified") && ok;
}

bool TKWSandCastleBuildAssemblerAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep(":");
  std::string manifest, config;
  if (!TryExpandExpression("Manifest", FManifestFile, manifest, true)) return false;
  builder.AddArgument("", manifest, qtAutoDouble);
  if (!TryExpandExpression("Configuration", FConfigFile, config, true)) return false;
  builder.AddArgument("/config", config, qtAutoDouble);
  return true;
}

std::string TKWSandCastleXslTransformAction::GetExecutable() { return OptionPath(&IKWSandCastleOptions::GetXslTransformPath); }
std::string TKWSandCastleXslTransformAction::GetStartingDir(const std::string&) { return FolderOfExpanded(*this, FInputFile); }

bool TKWSandCastleXslTransformAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWExecuteAbstractAction::Validate(error);
  ok = Require(error, FOutputFile.empty(), "Output File", "An output file must be specified") && ok;
  ok = Require(error, FInputFile.empty(), "Input File", "An input file must be specified") && ok;
  return Require(error, FTransformFiles.Count() == 0, "Transform Files", "One or more transform files need to be specified") && ok;
}

bool TKWSandCastleXslTransformAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep(":");
  std::string value;
  for (int i = 0; i < FTransformFiles.Count(); ++i)
    if (TryExpandExpression("Transform File", FTransformFiles[i], value, false) && !value.empty())
      builder.AddArgument("/xsl", value, qtAutoDouble);
  if (!TryExpandExpression("Input File", FInputFile, value, false)) return false;
  builder.AddArgument("", value, qtAutoDouble);
  // Arguments go as typed: they are the stylesheet's, not the project's.
  for (int i = 0; i < FArguments.Count(); ++i)
    if (!FArguments[i].empty()) builder.AddArgument("/arg", FArguments[i], qtNone);
  if (!TryExpandExpression("Output File", FOutputFile, value, false)) return false;
  builder.AddArgument("/out", value, qtAutoDouble);
  SendMessage("Calling XslTransform with parameteres: " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

namespace {
std::string SandCastleSetting(const std::string& tool) {
  return KWDotNetToolArgs::ToolPathSetting("Sandcastle " + tool + ".exe", TKWSandCastleOptions::GetCategory(),
                                           TKWSandCastleOptions::GetName(), "SandCastle" + tool + "Path");
}
} // namespace

std::string TKWSandCastleMRefBuilderAction::GetExecutableSetting() const { return SandCastleSetting("MRefBuilder"); }
std::string TKWSandCastleBuildAssemblerAction::GetExecutableSetting() const { return SandCastleSetting("BuildAssembler"); }
std::string TKWSandCastleXslTransformAction::GetExecutableSetting() const { return SandCastleSetting("XslTransform"); }

} // namespace Orvel
