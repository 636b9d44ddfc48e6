#include "Packages/KWDotNetFrameWork/KWMSILAssembler.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWMSILAssemblerAction, b) {
  using C = TKWMSILAssemblerAction;
  KWActionInfo(b, "MSIL Assembler [ILASM]");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.msil.assember");
  b.Prop("SourceFile", &C::FSourceFile);
  b.Prop("OverrideFileAlignment", &C::FOverrideFileAlignment);
  b.Prop("FileAlignment", &C::FFileAlignment);
  b.Prop("OverrideImageBase", &C::FOverrideImageBase);
  b.Prop("ImageBase", &C::FImageBase);
  b.Prop("OverrideImageFlags", &C::FOverrideImageFlags);
  b.Prop("ImageFlags", &C::FImageFlags);
  b.Prop("OverrideImageSubsystem", &C::FOverrideImageSubsystem);
  b.Prop("ImageSubsystem", &C::FImageSubsystem);
  b.Prop("UseKey", &C::FUseKey);
  b.Prop("Key", &C::FKey);
  b.Prop("ResourceFile", &C::FResourceFile);
  b.Prop("OutputFile", &C::FOutputFile);
  b.Prop("BuildDLL", &C::FBuildDLL);
  b.Prop("Debug", &C::FDebug);
  b.Prop("Quiet", &C::FQuiet);
}

bool TKWMSILAssemblerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  return Require(error, FSourceFile.empty(), "Source File(s)", "No source file specified.") && ok;
}

bool TKWMSILAssemblerAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("=");
  for (const auto& [set, name, number] : {std::tuple<bool, const char*, int>{FOverrideFileAlignment, "/alignment", FFileAlignment},
                                          {FOverrideImageBase, "/base", FImageBase},
                                          {FOverrideImageSubsystem, "/subsystem", FImageSubsystem},
                                          {FOverrideImageFlags, "/flags", FImageFlags}})
    if (set) builder.AddArgument(name, std::to_string(number), qtNone);
  builder.SetDefValueSep("");
  if (FDebug) builder.AddArgument("/debug", "", qtNone);
  builder.AddArgument(FBuildDLL ? "/dll" : "/exe", "", qtNone);
  if (FQuiet) builder.AddArgument("/quiet", "", qtNone);
  builder.SetDefValueSep(":");
  std::string value;
  if (FUseKey) {
    if (!TryExpandExpression("Key File/Key Source", FKey, value, true)) return false;
    builder.AddArgument("/key", value, qtAutoDouble);
  }
  for (const auto& [name, propName, raw] :
       {std::tuple<const char*, const char*, const std::string&>{"/res", "Resource File", FResourceFile},
        {"/output", "Output file name", FOutputFile}}) {
    if (!TryExpandExpression(propName, raw, value, false)) return false;
    if (!value.empty()) builder.AddArgument(name, value, qtAutoDouble);
  }
  builder.SetDefValueSep("");
  if (!TryExpandExpression("Source file", FSourceFile, value, true)) return false;
  TStringList lines;
  lines.SetText(value);
  for (int i = 0; i < lines.Count(); ++i)
    if (!lines[i].empty()) builder.AddArgument("", lines[i], qtAutoDouble);
  return true;
}

void TKWMSILAssemblerAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWDotNetAction::BeforeExecute(builder);
  SendMessage("Command line : ilasm " + builder.GetAsLogString(), TStatusTag::Information);
}

} // namespace Orvel
