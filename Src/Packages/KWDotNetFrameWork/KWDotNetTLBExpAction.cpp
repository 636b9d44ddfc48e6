#include "Packages/KWDotNetFrameWork/KWDotNetTLBExpAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"

namespace Orvel {

using KWDotNetToolArgs::AddQuoted;

ORVEL_DEFINE_CLASS(TTLBExportBaseAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TTLBExportAction, b) {
  using C = TTLBExportAction;
  KWActionInfo(b, "Type Library Export");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.tlb.export");
  b.Prop("OutputFile", &C::FOutputFile);
  b.Prop("AssemblyName", &C::FAssemblyName);
  b.Prop("NoLogo", &C::FNoLogo);
  b.Prop("Silent", &C::FSilent);
  b.Prop("NamesCaseFile", &C::FNamesCaseFile);
}

bool TTLBExportAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  ok = Require(error, FOutputFile.empty(), "Output filename", "Output filename has not been set") && ok;
  return Require(error, FAssemblyName.empty(), "Assembly", "Assembly name has not been set") && ok;
}

bool TTLBExportAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("");
  if (!AddQuoted(*this, builder, "", "AssemblyName", FAssemblyName) ||
      !AddQuoted(*this, builder, "/out:", "OutputFile", FOutputFile))
    return false;
  if (FNoLogo) builder.AddArgument("/nologo", "", qtNone);
  if (FSilent) builder.AddArgument("/silent", "", qtNone);
  std::string names;
  if (!TryExpandExpression("NamesCaseFile", FNamesCaseFile, names, false)) return false;
  if (!names.empty()) builder.AddArgument("/names:", names, qtDouble);
  return true;
}

} // namespace Orvel
