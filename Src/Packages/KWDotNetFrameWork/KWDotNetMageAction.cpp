/*
 * Builds the mage.exe command line from the action's settings and judges the run by its output as
 * well as its exit code. Validate asks for the project path and name and for what the chosen
 * manifest type needs. GetCommandLine then takes one branch per manifest type, with AddCommon
 * writing the arguments that the three share. Once the tool has ended, OnProcessOutput sets the
 * flag that InterpretResult reads together with the exit code.
 */
#include "Packages/KWDotNetFrameWork/KWDotNetMageAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"

namespace Orvel {

using KWDotNetToolArgs::AddQuoted;

ORVEL_DEFINE_CLASS(TKWMageAction, b) {
  using C = TKWMageAction;
  KWActionInfo(b, "Manifest Generation and Editing Tool [MAGE]");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.mage");
  b.Prop("ProjectPath", &C::FProjectPath);
  b.Prop("ProjectName", &C::FProjectName);
  b.Prop("ApplicationFilesPath", &C::FApplicationFilesPath);
  b.Prop("Version", &C::FVersion);
  // The defaults here and on "ManifestType" repeat the initialisers in the header; change both
  // places together.
  b.Prop("InstallLocal", &C::FInstallLocal).Default(true);
  b.Prop("ManifestType", &C::FManifestType).Default(mmApplication);
  b.Prop("Certificate", &C::FCertificate);
  b.Prop("CertPassword", &C::FCertPassword).Attr<SerializeEncryptedOrPlainAttribute>();
  b.Prop("SignManifest", &C::FSignManifest);
  b.Prop("ProviderUrl", &C::FProviderUrl);
  b.Prop("AppManifestPath", &C::FAppManifestPath);
  b.Prop("AppToFile", &C::FAppToFile);
  b.Prop("DeployToFile", &C::FDeployToFile);
  b.Prop("UpdateTarget", &C::FUpdateTarget);
  b.Prop("TargetProcessor", &C::FTargetProcessor);
  b.Prop("TrustLevel", &C::FTrustLevel);
}

// The whole output is read once the tool has ended, to find a rejected argument.
TKWMageAction::TKWMageAction() { FUseOutputCallback = false; }

// Require stands to the left of "&& ok" so that each check runs and reports its own error even
// after an earlier one has failed.
bool TKWMageAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  ok = Require(error, FProjectPath.empty(), "Project Path", "Project path is not set") && ok;
  ok = Require(error, FProjectName.empty(), "Project Name", "Project name is not set") && ok;
  // The condition passed is the faulty state. Naming the manifest type in it lets the other modes
  // leave this path empty.
  ok = Require(error, FManifestType == mmApplication && FApplicationFilesPath.empty(), "Application Files",
               "Application files path is not set") &&
       ok;
  ok = Require(error, FManifestType == mmDeployment && FAppManifestPath.empty(), "Application Manifest Path",
               "Path not set") &&
       ok;
  // A certificate without a password is accepted; a password without a certificate is not.
  return Require(error, !FCertPassword.empty() && FCertificate.empty(), "Certificate Password",
                 "A Certificate has not been set") &&
         ok;
}

// Returns nothing, so a value that does not expand cannot stop the command line. Use AddQuoted and
// its result for arguments the tool must have.
void TKWMageAction::AddOptional(ICommandLineBuilder& builder, const char* name, const char* propName,
                                const std::string& raw) {
  std::string value;
  if (TryExpandExpression(propName, raw, value, false) && !value.empty()) builder.AddArgument(name, value, qtDouble);
}

bool TKWMageAction::AddCommon(ICommandLineBuilder& builder) {
  if (!AddQuoted(*this, builder, "-Name", "ProjectName", FProjectName)) return false;
  AddOptional(builder, "-Version", "Version", FVersion);
  // "msil" is the field's default and is left to the tool by leaving the switch out.
  if (FTargetProcessor != "msil") builder.AddArgument("-Processor", FTargetProcessor, qtDouble);
  AddOptional(builder, "-CertFile", "Certificate", FCertificate);
  std::string password;
  // The password needs its own builder call. GetCommandLine later sends the builder's log string
  // as a message, and a plain AddArgument would give the builder no sign that this text is a
  // secret.
  if (TryExpandExpression("CertPassword", FCertPassword, password, false) && !password.empty())
    builder.AddPasswordArgument("-Password", password, qtDouble);
  return true;
}

bool TKWMageAction::GetCommandLine(ICommandLineBuilder& builder) {
  bool ok = true;
  switch (FManifestType) {
    case mmApplication: {
      builder.AddArgument("-New Application", "", qtNone);
      // A failure is kept in ok and does not end the branch, so the remaining arguments are still
      // added and logged before false is returned.
      ok = AddCommon(builder);
      AddOptional(builder, "-ToFile", "ToFilename", FAppToFile);
      if (FTrustLevel != "Intranet") builder.AddArgument("-TrustLevel", FTrustLevel, qtDouble);
      std::string folder;
      if (TryExpandExpression("ApplicationFilesPath", FApplicationFilesPath, folder, true)) {
        // In a quoted Windows argument a backslash before the closing quote escapes that quote and
        // would swallow what follows. "C:\App\" is therefore passed as "C:\App".
        if (!folder.empty() && folder.back() == '\\') folder.pop_back();
        builder.AddArgument("-FromDirectory", folder, qtDouble);
      } else {
        ok = false;
      }
      break;
    }
    case mmDeployment:
      builder.AddArgument("-New Deployment", "", qtNone);
      ok = AddCommon(builder);
      AddOptional(builder, "-ToFile", "ToFilename", FDeployToFile);
      // AddQuoted comes before "&& ok" so that it runs even if AddCommon has failed.
      ok = AddQuoted(*this, builder, "-AppManifest", "AppManifestPath", FAppManifestPath) && ok;
      ok = AddQuoted(*this, builder, "-ProviderUrl", "ProviderUrl", FProviderUrl) && ok;
      builder.AddArgument("-Install", FInstallLocal ? "true" : "false", qtDouble);
      break;
    case mmUpdate:
      builder.AddArgument("-Update", "", qtNone);
      // The target is a value without a switch name and belongs directly to -Update, so it must be
      // added before the common arguments. Without it there is nothing to update, and the method
      // leaves at once without logging a command line.
      if (!AddQuoted(*this, builder, "", "TargetManifest", FUpdateTarget)) return false;
      ok = AddCommon(builder);
      break;
  }
  SendMessage(builder.GetAsLogString(), TStatusTag::Information);
  return ok;
}

std::string TKWMageAction::GetStartingDir(const std::string&) {
  return KWDotNetToolArgs::WorkingFolder(*this, FProjectPath);
}

void TKWMageAction::OnProcessOutput(TStringList& lines) {
  TKWDotNetAction::OnProcessOutput(lines);
  // Cleared on each call so that a rejection found in an earlier run cannot fail this one. When
  // the text is found, InterpretResult reports failure even for exit code 0.
  FArgumentRejected = false;
  for (int i = 0; i < lines.Count(); ++i)
    if (lines[i].find("Unrecognized command line argument") != std::string::npos) FArgumentRejected = true;
}

} // namespace Orvel
