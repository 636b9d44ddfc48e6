#include "Packages/KWDotNetFrameWork/KWDotNetRegasmAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TRegasmBaseAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TKWRegasmAction, b) {
  using C = TKWRegasmAction;
  KWActionInfo(b, "Register Assembly in COM [REGASM]");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.regasm");
  b.Prop("RegAsmMode", &C::FRegAsmMode).Default(asmRegister);
  b.Prop("AssemblyPath", &C::FAssemblyPath);
  b.Prop("ExportToTLB", &C::FExportToTLB);
  b.Prop("GenRegFile", &C::FGenRegFile);
  b.Prop("Codebase", &C::FCodebase);
  b.Prop("Registered", &C::FRegistered);
  b.Prop("AsmPath", &C::FAsmPath);
  b.Prop("NoLogo", &C::FNoLogo);
  b.Prop("Silent", &C::FSilent);
  b.Prop("Verbose", &C::FVerbose);
  b.Prop("UnregisterTlb", &C::FUnregisterTlb);
}

bool TKWRegasmAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  ok = Require(error, FAssemblyPath.empty(), "Assembly", "Assembly has not been set") && ok;
  ok = Require(error, FRegAsmMode == asmGenerateRegFile && FGenRegFile.empty(), "Reg File", "Reg file has not been set") && ok;
  return Require(error, FRegAsmMode == asmGenAndRegTLB && FExportToTLB.empty(), "Type Library File",
                 "Type Library file has not been set") &&
         ok;
}

bool TKWRegasmAction::AddFileSwitch(ICommandLineBuilder& builder, const char* name, const char* propName,
                                    const std::string& raw) {
  std::string file;
  if (!TryExpandExpression(propName, raw, file, false)) return false;
  if (file.empty()) builder.AddArgument(name, "", qtNone);
  else builder.AddArgument(name, ":" + file, qtDouble);
  return true;
}

bool TKWRegasmAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("");
  if (!KWDotNetToolArgs::AddQuoted(*this, builder, "", "Assembly", FAssemblyPath)) return false;
  if (FRegAsmMode == asmUnregister) builder.AddArgument("/unregister", "", qtNone);
  if (FRegAsmMode == asmGenerateRegFile && !AddFileSwitch(builder, "/regfile", "Reg File", FGenRegFile)) return false;
  // The type library is named once: always when registering it, on request when unregistering.
  if ((FRegAsmMode == asmGenAndRegTLB || (FRegAsmMode == asmUnregister && FUnregisterTlb)) &&
      !AddFileSwitch(builder, "/tlb", "Tlb File", FExportToTLB))
    return false;
  for (const auto& [set, name] : {std::pair<bool, const char*>{FCodebase, "/codebase"},
                                  {FRegistered, "/registered"},
                                  {FNoLogo, "/nologo"},
                                  {FSilent, "/silent"},
                                  {FVerbose, "/verbose"}})
    if (set) builder.AddArgument(name, "", qtNone);
  return true;
}

} // namespace Orvel
