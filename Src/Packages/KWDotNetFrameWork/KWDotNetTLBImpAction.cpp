#include "Packages/KWDotNetFrameWork/KWDotNetTLBImpAction.h"

#include <tuple>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TTLBImportBaseAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TTLBImportAction, b) {
  using C = TTLBImportAction;
  KWActionInfo(b, "Type Library Import");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.tlb.import");
  b.Prop("TypeLibraryName", &C::FTypeLibraryName);
  b.Prop("AssemblyOutFile", &C::FAssemblyOutFile);
  b.Prop("Namespace", &C::FNamespace);
  b.Prop("AsmVersion", &C::FAsmVersion);
  b.Strings("References", &C::FReferences);
  b.Prop("PublicKeyFile", &C::FPublicKeyFile);
  b.Prop("KeyFile", &C::FKeyFile);
  b.Prop("KeyContainer", &C::FKeyContainer);
  b.Prop("DelaySign", &C::FDelaySign);
  b.Prop("AllowUnsafe", &C::FAllowUnsafe);
  b.Prop("NoLogo", &C::FNoLogo);
  b.Prop("Silent", &C::FSilent);
  b.Prop("Verbose", &C::FVerbose);
  b.Prop("Primary", &C::FPrimary);
  b.Prop("SysArray", &C::FSysArray);
  b.Prop("Transform", &C::FTransform);
  b.Prop("StrictRef", &C::FStrictRef);
  b.Prop("ResourceID", &C::FResourceID);
}

bool TTLBImportAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  ok = Require(error, FTypeLibraryName.empty(), "Type Library name", "Type Library name has not been set") && ok;
  return Require(error, FAssemblyOutFile.empty(), "Assembly", "Assembly output filename has not been set") && ok;
}

bool TTLBImportAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("");
  std::string library, resource, value;
  if (!TryExpandExpression("TypeLibraryName", FTypeLibraryName, library, true) ||
      !TryExpandExpression("Resource ID", FResourceID, resource, false))
    return false;
  builder.AddArgument("", resource.empty() ? library : library + "\\" + resource, qtDouble);
  auto addValued = [&](const char* name, const char* propName, const std::string& raw) {
    if (!TryExpandExpression(propName, raw, value, false)) return false;
    if (!value.empty()) builder.AddArgument(name, value, qtDouble);
    return true;
  };
  if (!addValued("/out:", "AssemblyOutFile", FAssemblyOutFile) || !addValued("/namespace:", "Namespace", FNamespace) ||
      !addValued("/asmversion:", "AsmVersion", FAsmVersion))
    return false;
  for (int i = 0; i < FReferences.Count(); ++i)
    if (!addValued("/reference:", ("Reference " + std::to_string(i + 1)).c_str(), FReferences[i])) return false;
  if (!addValued("/publickey:", "PublicKeyFile", FPublicKeyFile) || !addValued("/keyfile:", "KeyFile", FKeyFile) ||
      !addValued("/keycontainer:", "KeyContainer", FKeyContainer))
    return false;
  for (const auto& [set, name] : {std::pair<bool, const char*>{FTransform, "/transform:DispRet"},
                                  {FDelaySign, "/delaysign"},
                                  {FAllowUnsafe, "/unsafe"},
                                  {FNoLogo, "/nologo"},
                                  {FSilent, "/silent"},
                                  {FVerbose, "/verbose"},
                                  {FPrimary, "/primary"},
                                  {FSysArray, "/sysarray"},
                                  {FStrictRef, "/strictref"}})
    if (set) builder.AddArgument(name, "", qtNone);
  return true;
}

} // namespace Orvel
