#include "Packages/KWDotNetFrameWork/KWXenoCodeAction.h"

#include <filesystem>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

using KWDotNetToolArgs::QuotedWithBlank;

ORVEL_DEFINE_CLASS(TKWXenoCodeAction, b) {
  using C = TKWXenoCodeAction;
  KWActionInfo(b, "XenoCode");
  b.ClassAttr<SerializeAsAttribute>("action.xenocode.execute");
  b.Prop("ConfigFile", &C::FConfigFile);
  b.Prop("OutputFolder", &C::FOutputFolder);
  b.Prop("MapFile", &C::FMapFile);
  b.Strings("Watermarks", &C::FWatermarks);
  b.Prop("Preset", &C::FPreset);
  b.Prop("PassPhrase", &C::FPassPhrase).Attr<SerializeEncryptedOrPlainAttribute>();
  b.Prop("EncryptStrings", &C::FEncryptStrings);
  b.Prop("XenoCodeVersion", &C::FXenoCodeVersion);
  b.Prop("PathPrefix", &C::FPathPrefix);
  b.Prop("PathReplacement", &C::FPathReplacement);
  b.Prop("SuppressMarker", &C::FSuppressMarker);
  b.Prop("MSIPath", &C::FMSIPath);
}

TKWXenoCodeAction::TKWXenoCodeAction() {
  if (auto options = XenoCodeOptions()) FXenoCodeVersion = options->GetXenoCodeVersion();
}

std::string TKWXenoCodeAction::GetExecutable() {
  auto options = XenoCodeOptions();
  return options ? options->GetXenoCodeExe(FXenoCodeVersion) : std::string();
}

bool TKWXenoCodeAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWExecuteAbstractAction::Validate(error);
  if (GetExecutable().empty()) {
    error->AddError("XenoCode Option", "XenoCode Executable path not set", std::dynamic_pointer_cast<IInterface>(XenoCodeOptions()));
    ok = false;
  }
  ok = Require(error, FConfigFile.empty(), "Configuration File", "Configuration file is not set") && ok;
  ok = Require(error, !FPathReplacement.empty() && FPathPrefix.empty(), "Path Prefix",
               "You must specify a path prefix pattern if you specify a path replacement pattern") &&
       ok;
  return Require(error, !FPathPrefix.empty() && FPathReplacement.empty(), "Path Replacement",
                 "You must specify a path replacement pattern if you specify a path prefix pattern") &&
         ok;
}

std::string TKWXenoCodeAction::GetStartingDir(const std::string&) {
  std::string file;
  if (!TryExpandExpression("Configuration File", FConfigFile, file, true)) return {};
  return KWDotNetUtils::FolderOf(file);
}

bool TKWXenoCodeAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep(" ");
  const std::string config = ExpandExpression(FConfigFile, true);
  if (!KWDotNetUtils::FileExists(config)) {
    SendMessage("Project/Configuration File not specified or not found. Unable to continue", TStatusTag::Error);
    return false;
  }
  builder.AddArgument("", config, qtDouble);
  std::string output;
  if (!TryExpandExpression("Output directory", FOutputFolder, output, false)) return false;
  if (output.empty()) output = KWDotNetUtils::FolderOf(GetExecutable()) + "XenoCode";
  std::error_code ec;
  std::filesystem::create_directories(output, ec);
  if (!std::filesystem::is_directory(output, ec)) {
    SendMessage("Could not create output folder. Unable to continue.", TStatusTag::Error);
    return false;
  }
  // 2004 takes the folder as its second operand.
  builder.AddArgument(FXenoCodeVersion == XenoCode2004 ? "" : "/o", QuotedWithBlank(output), qtNone);
  if (!FMapFile.empty()) builder.AddArgument("/m", QuotedWithBlank(ExpandExpression(FMapFile, true)), qtNone);
  for (int i = 0; i < FWatermarks.Count(); ++i)
    builder.AddArgument("/w", QuotedWithBlank(ExpandExpression(FWatermarks[i], false)), qtNone);
  if (FXenoCodeVersion == XenoCode2004 && (FPreset == xpcSize || FPreset == xpcMeta)) {
    SendMessage(FPreset == xpcSize ? "Size preset not applicable for XenoCode 2004" : "Meta preset not applicable for XenoCode 2004",
                TStatusTag::Error);
    return false;
  }
  static const char* const kPresets[] = {"", "aggr", "cons", "null", "size", "meta"};
  if (FPreset != xcpUseDefault) builder.AddArgument("/p", kPresets[FPreset], qtDouble);
  if (!FPassPhrase.empty()) builder.AddPasswordArgument("/passphrase", FPassPhrase, qtDouble);
  if (FEncryptStrings) builder.AddArgument("/allstrings", "", qtNone);
  if (FSuppressMarker) builder.AddArgument("/suppressmarker", "", qtNone);
  std::string value;
  if (!TryExpandExpression("Path to source MSI", FMSIPath, value, false)) return false;
  if (!value.empty()) builder.AddArgument("/msi", QuotedWithBlank(value), qtNone);
  std::string prefix, replacement;
  if (!TryExpandExpression("Path Prefix Pattern", FPathPrefix, prefix, false) ||
      !TryExpandExpression("Path replacement pattern", FPathReplacement, replacement, false))
    return false;
  if (prefix.empty() != replacement.empty()) {
    SendMessage("You must specify both a path prefix pattern and a path replacement pattern (or neither)", TStatusTag::Error);
    return false;
  }
  if (!prefix.empty()) builder.AddArgument("/pathmap", "\"" + prefix + "\" \"" + replacement + "\"", qtNone);
  if (FPassPhrase.empty()) SendMessage("Using command-line: " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

bool TKWXenoCodeAction::InterpretResult(uint32_t exitCode) {
  if (exitCode == 0) {
    SendMessage("Done", TStatusTag::Success);
    return true;
  }
  SendMessage("Return value is: $" + KWDotNetToolArgs::Hex8(exitCode), TStatusTag::Error);
  return false;
}

} // namespace Orvel
