#include "Packages/KWDelphiW32/KWDelphiReg.h"

#include <mutex>

#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Packages/KWDelphiW32/BuildDelphiOpt.h"
#include "Packages/KWDelphiW32/EurekaLogPaths.h"
#include "Packages/KWDelphiW32/KWBorlandResourceCompiler.h"
#include "Packages/KWDelphiW32/KWDelphi.h"
#include "Packages/KWDelphiW32/KWDelphiIDEVariables.h"
#include "Packages/KWDelphiW32/KWDelphiOptions.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"
#include "Packages/KWDelphiW32/KWDelphiActionFrames.h"
#include "Packages/KWDelphiW32/KWDelphiFrames.h"
#include "Packages/KWDelphiW32/KWPALOptions.h"
#include "Packages/KWDelphiW32/KWDelphiOptionsFrame.h"
#include "Packages/KWDelphiW32/KWDelphiWizard.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/DesignSupport/Orvel.Core.WizardService.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDelphiW32/KWPALAction.h"
#include "Packages/KWDelphiW32/Orvel.Actions.DUnit.h"
#include "Packages/KWDelphiW32/uKWBPGFileIterator.h"

namespace Orvel::KWDelphiReg {

void InitializeUnits() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Orvel.Delphi.Variables: the table exists from the start; EurekaLogPaths: the installations;
    // BuildDelphiOpt: the stored options class. KWDelphi's option groups and the project page's
    // icon format come with the compile action and its page.
    FindEurekaLogInstallations();
    BuildDelphiOpt::UnitInitialization();
  });
}

} // namespace Orvel::KWDelphiReg

using namespace Orvel;

KW_PACKAGE_EXPORT void Initialize() {}

KW_PACKAGE_EXPORT void InitSystemVariables(IPackageLoadContext* context) { Orvel::InitSystemVariables(context); }

KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) {
  KWDelphiReg::InitializeUnits();
  bool isIDE = context->GetIsIDE();
  KWDelphiOptions::RegisterOptions(isIDE);
  KWDelphi::RegisterActions(context);
  KWBorlandResourceCompiler::RegisterActions(isIDE);
  KWPALAction::RegisterActions();
  RegisterAction<TBPGFileIterator>("Compilers", "BPG");
  DUnit::RegisterActions();
  auto scripting = CoreScriptingService();
  const char* const versionConstants[] = {
      "cvDelphi3",    "cvDelphi4",    "cvDelphi5",    "cvDelphi6",    "cvDelphi7",    "cvBCB3",       "cvBCB4",
      "cvBCB5",       "cvBCB6",       "cvBCB7",       "cvDelphi2005", "cvDelphi2006", "cvDelphi2007", "cvDelphi2009",
      "cvDelphi2010", "cvDelphiXE",   "cvDelphiXE2",  "cvDelphiXE3",  "cvDelphiXE4",  "cvDelphiXE5",  "cvDelphiXE6",
      "cvDelphiXE7",  "cvDelphiXE8",  "cvDelphi10",   "cvDelphi10_1", "cvDelphi10_2", "cvDelphi10_3", "cvDelphi10_4",
      "cvDelphi11",   "cvDelphi12"};
  for (int i = 0; i < static_cast<int>(std::size(versionConstants)); ++i)
    scripting->RegisterConstant(versionConstants[i], Variant(i));
  // The compile action numbers Delphi 13 as 37, not by its ordinal.
  scripting->RegisterConstant("cvDelphi13", Variant(37));
  scripting->RegisterEnumConstants(EnumInfoOf<TCompilerVersion>());
  scripting->RegisterEnumConstants(EnumInfoOf<TPlatform>());
  scripting->RegisterSetConstants(EnumInfoOf<TKWUseProjectSetting>());
  scripting->RegisterMethod(&TKWDelphiOptions::StaticClassInfo(), "GetReadEnvironmentVars", "");
  scripting->RegisterMethod(&TKWDelphiOptions::StaticClassInfo(), "SetReadEnvironmentVars", "");
  scripting->RegisterGlobalWrapper(&TDelphiGlobalWrapper::StaticClassInfo());
  if (!isIDE) return;
  TCoreWizardService::RegisterWizardClass(&TDelphiChangeCompilerVersionWizard::StaticClassInfo(),
                                          "Change Delphi Compiler Version", "Change Delphi Compiler Version", "DELPHI",
                                          true);
  ActionService()->RegisterActionPages(
      &TDelphiCompilerAction::StaticClassInfo(),
      {&TDelphiProjectPage::StaticClassInfo(), &TDelphiCompilerFrame::StaticClassInfo(),
       &TDelphiLinkerFrame::StaticClassInfo(), &TDelphiDirFrame::StaticClassInfo(),
       &TDelphiVersionInfoFrame::StaticClassInfo(), &TDelphiResourceCompilerFrame::StaticClassInfo(),
       &TPlatformSDKFrame::StaticClassInfo(), &TCBuilderOutputFrame::StaticClassInfo()});
  const std::pair<const TClassInfo*, const TClassInfo*> pages[] = {
      {&TBorlandResourceCompilerAction::StaticClassInfo(), &TResourceCompilerFrame::StaticClassInfo()},
      {&TBPGFileIterator::StaticClassInfo(), &TBPGFileIteratorFrame::StaticClassInfo()},
      {&TKWPALAction::StaticClassInfo(), &TPALActionFrame::StaticClassInfo()},
      {&TDUnitAction::StaticClassInfo(), &TDUnitFrame::StaticClassInfo()},
      {&TVantrelAction::StaticClassInfo(), &TVantrelFrame::StaticClassInfo()}};
  for (const auto& [action, page] : pages) ActionService()->RegisterActionPages(action, {page});
  OptionsService()->RegisterOptionPages(OptionsClassOf<TPALOptions>(), {&TPALOptionsFrame::StaticClassInfo()});
  OptionsService()->RegisterOptionPages(
      OptionsClassOf<TKWDelphiOptions>(),
      {&TKWDelphiOptFrame::StaticClassInfo(), &TKWDelphiLibPathOptFrame1::StaticClassInfo(),
       &TKWDelphiLibPathOptFrame2::StaticClassInfo(), &TKWDelphiLibPathOptFrame3::StaticClassInfo(),
       &TKWDelphiLibPathOptFrame4::StaticClassInfo(), &TKWDelphiLibPathOptFrame5::StaticClassInfo(),
       &TKWDelphiLibPathOptFrame6::StaticClassInfo()});
}
