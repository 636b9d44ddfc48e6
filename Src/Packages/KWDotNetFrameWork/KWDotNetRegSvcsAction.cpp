#include "Packages/KWDotNetFrameWork/KWDotNetRegSvcsAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TRegsvcsAction, b) {
  using C = TRegsvcsAction;
  KWActionInfo(b, "Serviced Components Installation Tool  [REGSVCS]");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.regsvcs.execute");
  b.Prop("AssemblyFile", &C::FAssemblyFile);
  b.Prop("AppRootDir", &C::FAppRootDir);
  b.Prop("AppName", &C::FAppName);
  b.Prop("CreateMode", &C::FCreateMode).Default(raFindCreate);
  b.Prop("ComponentsOnly", &C::FComponentsOnly);
  b.Prop("UseExistingTypeLibrary", &C::FUseExistingTypeLibrary);
  b.Prop("NoReconfigure", &C::FNoReconfigure);
  b.Prop("PartitionName", &C::FPartitionName);
  b.Prop("TlbFileName", &C::FTlbFileName);
  b.Prop("QuietMode", &C::FQuietMode);
}

bool TRegsvcsAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return Require(error, FAssemblyFile.empty(), "Assembly File Name", "No Assembly specified to register.");
}

bool TRegsvcsAction::GetCommandLine(ICommandLineBuilder& builder) {
  switch (FCreateMode) {
    case raFindCreate: builder.AddArgument("/fc", "", qtNone); break;
    case raFindExpect:
      builder.AddArgument("/fc", "", qtNone);
      builder.AddArgument("/exapp", "", qtNone);
      break;
    case raCreate: builder.AddArgument("/c", "", qtNone); break;
    case raUninstall: builder.AddArgument("/u", "", qtNone); break;
  }
  builder.SetDefValueSep(":");
  std::string value;
  for (const auto& [name, propName, raw] :
       {std::tuple<const char*, const char*, const std::string&>{"/appdir", "Application Root Directory", FAppRootDir},
        {"/appname", "Application Name", FAppName},
        {"/parname", "COM+ Partition Name", FPartitionName}}) {
    if (!TryExpandExpression(propName, raw, value, false)) return false;
    if (!value.empty()) builder.AddArgument(name, value, qtAutoDouble);
  }
  if (FCreateMode != raUninstall) {
    if (FComponentsOnly) builder.AddArgument("/componly", "", qtNone);
    if (FUseExistingTypeLibrary) builder.AddArgument("/extlb", "", qtNone);
    if (FCreateMode != raCreate) builder.AddArgument(FNoReconfigure ? "/noreconfig" : "/reconfig", "", qtNone);
    if (!TryExpandExpression("TLB Filename", FTlbFileName, value, false)) return false;
    if (!value.empty()) builder.AddArgument("/tlb", value, qtAutoDouble);
  }
  if (FQuietMode) builder.AddArgument("/q", "", qtNone);
  if (!TryExpandExpression("Assembly File Path", FAssemblyFile, value, true)) return false;
  builder.AddArgument("", value, qtAutoDouble);
  return true;
}

std::string TRegsvcsAction::GetStartingDir(const std::string&) {
  return KWDotNetUtils::FolderOf(ExpandExpression(FAssemblyFile, true));
}

void TRegsvcsAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWDotNetAction::BeforeExecute(builder);
  SendMessage("Command line : regsvcs " + builder.GetAsLogString(), TStatusTag::Information);
}

} // namespace Orvel
