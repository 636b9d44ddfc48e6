#include "Packages/KWDotNetFrameWork/KWResgenAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWResGenAction, b) {
  using C = TKWResGenAction;
  KWActionInfo(b, "Resource Compiler [ResGen]");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.resgen");
  b.Strings("InputFiles", &C::FInputFiles);
  b.Prop("OutputFile", &C::FOutputFile);
  b.Prop("TypeFile", &C::FTypeFile);
  b.Prop("CreateClassFile", &C::FCreateClassFile);
  b.Prop("ClassLanguage", &C::FClassLanguage);
  b.Prop("IsPublicClass", &C::FIsPublicClass);
  b.Prop("Namespace", &C::FNamespace);
  b.Prop("StrongClassName", &C::FStrongClassName);
  b.Prop("ClassFileName", &C::FClassFileName);
  b.Prop("TypeAssemblyFileName", &C::FTypeAssemblyFileName);
  b.Prop("WorkingDirectory", &C::FWorkingDirectory);
}

std::string TKWResGenAction::GetFormattedDescription() const {
  const int count = FInputFiles.Count();
  if (count >= 2) return GetActionName() + " [ Input Files: " + std::to_string(count) + " ]";
  if (count == 1) return GetActionName() + " [ " + FInputFiles[0] + " ]";
  return GetActionName();
}

bool TKWResGenAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  ok = Require(error, FInputFiles.Count() == 0, "Input files", "The input file(s) need to be specified") && ok;
  return Require(error, FCreateClassFile && FInputFiles.Count() > 1, "Input Files",
                 "Creating Strongly-Typed Class Files is only allowed with a single input file") &&
         ok;
}

bool TKWResGenAction::GetCommandLine(ICommandLineBuilder& builder) {
  std::string value;
  if (FCreateClassFile) {
    std::string text = "/str:" + FClassLanguage;
    for (const auto& [name, raw] : {std::pair<const char*, const std::string&>{"Namespace", FNamespace},
                                    {"Class", FStrongClassName},
                                    {"Class Filename", FClassFileName}}) {
      if (!TryExpandExpression(name, raw, value, false)) return false;
      if (!value.empty()) text += "," + value;
    }
    builder.AddArgument("", text, qtNone);
  }
  if (FIsPublicClass) builder.AddArgument("", "/publicClass", qtNone);
  if (!TryExpandExpression("Type Assembly File Name", FTypeAssemblyFileName, value, false)) return false;
  if (!value.empty()) builder.AddArgument("", "/r:" + value, qtDouble);
  if (FInputFiles.Count() == 0) return true;
  const std::string version = GetSDKVersion();
  if (FInputFiles.Count() > 1 && !SameText(version, "v1.0") && !SameText(version, "v1.1")) {
    std::string files;
    for (int i = 0; i < FInputFiles.Count(); ++i) {
      if (!TryExpandExpression("InputFiles", FInputFiles[i], value, true)) return false;
      files += " " + QuoteText(value, qtAutoDouble);
    }
    builder.AddArgument("/compile", files, qtNone);
    return true;
  }
  if (!TryExpandExpression("InputFiles", FInputFiles[0], value, true)) return false;
  builder.AddArgument("", value, qtDouble);
  if (!TryExpandExpression("OutputFile", FOutputFile, value, false)) return false;
  if (!value.empty()) builder.AddArgument("", value, qtAutoDouble);
  return true;
}

std::string TKWResGenAction::GetStartingDir(const std::string&) { return ExpandExpression(FWorkingDirectory, false); }

} // namespace Orvel
