#include "Packages/KWDotNetFrameWork/KWDotNetSNAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"

namespace Orvel {

using KWDotNetToolArgs::AddQuoted;

ORVEL_DEFINE_CLASS(TSNBaseAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TSNGenerateKeyPair, b) {
  KWActionInfo(b, "Generate Key Pair");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.sn.keypair.generate");
  b.Prop("OutputFile", &TSNGenerateKeyPair::FOutputFile);
}

ORVEL_DEFINE_CLASS(TSNVerifyAssembly, b) {
  using C = TSNVerifyAssembly;
  KWActionInfo(b, "Verify Assembly Strong Name");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.sn.verify");
  b.Prop("Assembly", &C::FAssembly);
  b.Prop("Force", &C::FForce);
  b.Prop("FailIfValid", &C::FFailIfValid);
}

ORVEL_DEFINE_CLASS(TSNInstallKeyPair, b) {
  using C = TSNInstallKeyPair;
  KWActionInfo(b, "Install Key file");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.sn.keypair.install");
  b.Prop("KeyFile", &C::FKeyFile);
  b.Prop("ContainerFile", &C::FContainerFile);
}

ORVEL_DEFINE_CLASS(TSNExtractPublicKey, b) {
  using C = TSNExtractPublicKey;
  KWActionInfo(b, "Extract Public Key");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.sn.publickey.extract");
  b.Prop("FromKeyFile", &C::FFromKeyFile);
  b.Prop("FromAssembly", &C::FFromAssembly);
  b.Prop("FromContainer", &C::FFromContainer);
  b.Prop("ToKeyFile", &C::FToKeyFile);
  b.Prop("ToCSV", &C::FToCSV);
  b.Prop("ExtractFromType", &C::FExtractFromType).Default(extractFromKeyFile);
  b.Prop("ExtractToType", &C::FExtractToType).Default(extractToKeyFile);
}

ORVEL_DEFINE_CLASS(TSNResignAssembly, b) {
  using C = TSNResignAssembly;
  KWActionInfo(b, "Re-sign Assembly");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.sn.resign");
  b.Prop("Assembly", &C::FAssembly);
  b.Prop("KeyFile", &C::FKeyFile);
  b.Prop("Container", &C::FContainer);
  b.Prop("UseKeyFile", &C::FUseKeyFile).Default(true);
}

ORVEL_DEFINE_CLASS(TSNGenericSN, b) {
  KWActionInfo(b, "Run SN.EXE");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.sn.execute");
  b.Prop("Options", &TSNGenericSN::FOptions);
  b.Prop("StartDir", &TSNGenericSN::FStartDir);
}

// A new action follows the default SDK even when none is installed.
TSNBaseAction::TSNBaseAction() { FOverrideSDKDefault = false; }

bool TSNGenerateKeyPair::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  return Require(error, FOutputFile.empty(), "Output file", "Output filename has not been set") && ok;
}

bool TSNGenerateKeyPair::GetCommandLine(ICommandLineBuilder& builder) {
  return AddQuoted(*this, builder, "-k", "Output File", FOutputFile);
}

bool TSNVerifyAssembly::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  return Require(error, FAssembly.empty(), "Assembly", "Assembly filename has not been set") && ok;
}

bool TSNVerifyAssembly::GetCommandLine(ICommandLineBuilder& builder) {
  return AddQuoted(*this, builder, FForce ? "-vf" : "-v", "Assembly", FAssembly);
}

bool TSNInstallKeyPair::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  return Require(error, FKeyFile.empty(), "Key file", "Key filename has not been set") && ok;
}

bool TSNInstallKeyPair::GetCommandLine(ICommandLineBuilder& builder) {
  return AddQuoted(*this, builder, "-i", "Key File", FKeyFile) &&
         AddQuoted(*this, builder, "", "Container File", FContainerFile);
}

bool TSNExtractPublicKey::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  const auto from = FExtractFromType;
  const auto to = FExtractToType;
  ok = Require(error, from == extractFromKeyFile && FFromKeyFile.empty(), "Key File", "Key file has not been set") && ok;
  ok = Require(error, from == extractFromAssembly && FFromAssembly.empty(), "Assembly",
               "Assembly filename has not been set") &&
       ok;
  ok = Require(error, from == extractFromContainer && FFromContainer.empty(), "Container", "Container has not been set") &&
       ok;
  ok = Require(error, to == extractToKeyFile && FToKeyFile.empty(), "Key File", "Extract to key filename has not been set") &&
       ok;
  return Require(error, to == extractToCSV && FToCSV.empty(), "CSV File", "Extract to CSV filename has not been set") && ok;
}

bool TSNExtractPublicKey::ValidateOptions() {
  const auto from = FExtractFromType;
  const auto to = FExtractToType;
  const bool valid = (from == extractFromAssembly && to == extractToKeyFile) || from == extractFromKeyFile ||
                     (from == extractFromContainer && to == extractToKeyFile);
  if (!valid) SendMessage("The options for the infile and outfile are not valid", TStatusTag::Error);
  return valid;
}

bool TSNExtractPublicKey::GetCommandLine(ICommandLineBuilder& builder) {
  if (!ValidateOptions()) return false;
  const std::string& fromRaw = FExtractFromType == extractFromKeyFile    ? FFromKeyFile
                               : FExtractFromType == extractFromAssembly ? FFromAssembly
                                                                         : FFromContainer;
  std::string from, to;
  if (!TryExpandExpression("Extract From", fromRaw, from, true)) return false;
  if (FExtractToType == extractToKeyFile && !TryExpandExpression("Extract To", FToKeyFile, to, true)) return false;
  if (FExtractToType == extractToCSV && !TryExpandExpression("Extract To", FToCSV, to, false)) return false;
  const char* option = FExtractFromType == extractFromAssembly    ? "-e"
                       : FExtractFromType == extractFromContainer ? "-pc"
                       : FExtractToType == extractToKeyFile       ? "-p"
                                                                  : "-o";
  builder.AddArgument(option, from, qtDouble);
  if (FExtractToType != extractToClipboard) builder.AddArgument("", to, qtDouble);
  return true;
}

bool TSNResignAssembly::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  ok = Require(error, FAssembly.empty(), "Assembly", "Assembly filename has not been set") && ok;
  ok = Require(error, FUseKeyFile && FKeyFile.empty(), "Key File", "Key file has not been set") && ok;
  return Require(error, !FUseKeyFile && FContainer.empty(), "Container", "Container has not been set") && ok;
}

bool TSNResignAssembly::GetCommandLine(ICommandLineBuilder& builder) {
  std::string key, assembly;
  if (FUseKeyFile ? !TryExpandExpression("Key File", FKeyFile, key, true)
                  : !TryExpandExpression("Container", FContainer, key, true))
    return false;
  if (!TryExpandExpression("Assembly", FAssembly, assembly, true)) return false;
  builder.AddArgument(FUseKeyFile ? "-R" : "-Rc", assembly, qtDouble);
  builder.AddArgument("", key, qtDouble);
  return true;
}

bool TSNGenericSN::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  return Require(error, FStartDir.empty(), "Starting directory", "Starting directory has not been set") && ok;
}

bool TSNGenericSN::GetCommandLine(ICommandLineBuilder& builder) {
  return KWDotNetToolArgs::AddOptions(*this, builder, FOptions);
}

std::string TSNGenericSN::GetStartingDir(const std::string&) {
  return KWDotNetToolArgs::WorkingFolder(*this, FStartDir);
}

} // namespace Orvel
