#include "Packages/KWDotNetFrameWork/KWNAnt.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/ProjectObjects/Orvel.VersionInfo.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWNAntOptions.h"

namespace Orvel {

namespace {

std::string Location() {
  auto options = NAntOptions();
  return options ? options->GetNAntLocation() : std::string();
}

} // namespace

bool UsesTargetFramework(const std::string& nantExe) {
  const TVersionRec version = TVersionInfo::GetVersion(nantExe, nullptr);
  if (!version.Loaded) return true;
  // The minor number reads as a fraction: 0.85 is major 0, minor 85.
  return version.MajorVersion + std::stod("0." + std::to_string(version.MinorVersion)) >= 0.85;
}

ORVEL_DEFINE_CLASS(TNAntAction, b) {
  using C = TNAntAction;
  KWActionInfo(b, "NAnt Project");
  b.ClassAttr<SerializeAsAttribute>("action.nant.execute");
  b.Prop("BuildFile", &C::FBuildFile);
  b.Strings("Properties", &C::FProperties);
  b.Prop("PropFile", &C::FPropFile);
  b.Prop("LogLevel", &C::FLogLevel);
  b.Prop("OutputToLog", &C::FOutputToLog);
  b.Prop("LogFile", &C::FLogFile);
  b.Prop("Targets", &C::FTargets);
  b.Prop("IndentLevel", &C::FIndentLevel);
  b.Prop("NoLogo", &C::FNoLogo);
  b.Prop("Framework", &C::FFramework);
}

TNAntAction::TNAntAction() { FRedirectStdErr = true; }

bool TNAntAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWExecuteAbstractAction::Validate(error);
  if (Location().empty()) {
    error->AddError("NAnt Options", "Path to nant.exe not defined", std::dynamic_pointer_cast<IInterface>(NAntOptions()));
    ok = false;
  }
  return Require(error, FBuildFile.empty(), "Build File", "Build file has not been set") && ok;
}

std::string TNAntAction::GetExecutable() { return Location(); }

std::string TNAntAction::GetStartingDir(const std::string&) {
  std::string file;
  if (!TryExpandExpression("Starting Dir", FBuildFile, file, false)) return {};
  return KWDotNetUtils::FolderOf(file);
}

bool TNAntAction::AddProperties(ICommandLineBuilder& builder) {
  for (int i = 0; i < FProperties.Count(); ++i) {
    const std::string line = FProperties[i];
    const auto equals = line.find('=');
    const std::string rawName = equals == std::string::npos ? std::string() : line.substr(0, equals);
    if (Trim(rawName).empty()) continue;
    // A name given twice takes the first line's value.
    std::string rawValue;
    for (int j = 0; j <= i; ++j) {
      const std::string other = FProperties[j];
      const auto at = other.find('=');
      if (at != std::string::npos && SameText(other.substr(0, at), rawName)) {
        rawValue = other.substr(at + 1);
        break;
      }
    }
    std::string name, value;
    if (!TryExpandExpression("Property", rawName, name, true) || !TryExpandExpression("Value", rawValue, value, true))
      return false;
    // A value with blanks is quoted after the "=", so that it stays one argument to nant.
    const TQuoted quoting = value.find_first_of(" \t") != std::string::npos ? qtDouble : qtNone;
    if (UsesPasswordVariable(rawValue)) builder.AddPasswordArgument("-D:" + name + "=", value, quoting);
    else if (quoting == qtNone) builder.AddArgument("-D:" + name + "=" + value, "", qtNone);
    else builder.AddArgument("-D:" + name + "=", value, quoting);
  }
  return true;
}

bool TNAntAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("");
  const std::string nant = ExpandExpression(Location(), true);
  if (!KWDotNetUtils::FileExists(nant)) {
    SendMessage("[" + nant + "] not found, check location in Options", TStatusTag::Error);
    return false;
  }
  const char* frameworkSwitch = UsesTargetFramework(nant) ? "-targetframework:" : "-defaultframework:";
  switch (FLogLevel) {
    case NAnt::llQuiet: builder.AddArgument("-quiet", "", qtNone); break;
    case NAnt::llVerbose: builder.AddArgument("-verbose", "", qtNone); break;
    case NAnt::llDebug: builder.AddArgument("-debug", "", qtNone); break;
    case NAnt::llNormal: break;
  }
  std::string value;
  if (!TryExpandExpression("Build File", FBuildFile, value, true)) return false;
  if (!KWDotNetUtils::FileExists(value)) {
    SendMessage("Build file does not exist : " + value, TStatusTag::Error);
    return false;
  }
  builder.AddArgument("-buildfile:", value, qtDouble);
  if (!TryExpandExpression("Target Framework", FFramework, value, false)) return false;
  if (!value.empty()) builder.AddArgument(frameworkSwitch, value, qtDouble);
  if (!AddProperties(builder)) return false;
  if (FOutputToLog) {
    if (!TryExpandExpression("Logfile", FLogFile, value, true)) return false;
    builder.AddArgument("-logfile:", value, qtDouble);
  }
  if (FNoLogo) builder.AddArgument("-nologo", "", qtNone);
  if (FIndentLevel != NAnt::iDefault) builder.AddArgument("-indent:", std::to_string(FIndentLevel - NAnt::i0), qtDouble);
  if (!TryExpandExpression("Targets", FTargets, value, false)) return false;
  if (!value.empty()) builder.AddArgument(value, "", qtNone);
  return true;
}

} // namespace Orvel
