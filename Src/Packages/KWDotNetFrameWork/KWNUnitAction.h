#pragma once
// NUnit: runs the NUnit 2.6 or 3.0 console runner over a project file or test assemblies, reads
// the XML result file into the unit-test metrics and, under the CI server, hands the file over
// with a service line. A named result file is removed before the runner starts, so a file left
// by an earlier run is never reported as this one's.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Packages/KWDotNetFrameWork/KWNUnitUtils.h"

namespace Orvel {

ORVEL_ENUM_CLASS(TNUnitCategoryMaskType, None, Include, Exclude)

class TKWNUnitAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWNUnitAction, TKWExecuteAbstractAction)
public:
  TKWNUnitAction();
  ~TKWNUnitAction() override;

  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\NUnit.html"; }
  int GetHelpTopicID() const override { return 2610; }
  // The result file of the current run.
  std::string ResultPath() const { return FResultPath; }

  bool FUseProjectFile = true;
  std::string FProjectFile;
  TStringList FAssemblies;
  std::string FFixture;
  std::string FXMLOutputFile;
  std::string FTransformFile;
  bool FNoLogo = false;
  bool FXMLToConsole = false;
  std::string FProjectConfig;
  bool FFailIfNoTests = false;
  bool FNoThread = false;
  bool FSetFrameworkVer = false;
  std::string FFrameworkVer;
  bool FNoShadow = false;
  TNUnitVersion FNUnitVersion = Version26;
  std::string FWhereExpression;
  std::string FCategoryMask;
  TNUnitCategoryMaskType FCategoryMaskType = TNUnitCategoryMaskType::None;
  bool FTidewellRegisterResults = false;
  bool FTidewellFailIfTestsFail = true;
  bool FTidewellFailIfTestsError = true;
  bool FTidewellQuiet = false;
  bool FTidewellVerbose = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& programFile) override;
  bool InterpretResult(uint32_t exitCode) override;

private:
  // The 2.6 runner on Linux takes options only after "-"; 3.0 uses "--".
  std::string Switch(const std::string& name) const;
  bool AddTests(ICommandLineBuilder& builder);
  bool AddFramework(ICommandLineBuilder& builder, const char* prefix);
  bool ChooseResultPath();
  std::string CIServiceLine() const;
  std::string FResultPath;
  bool FResultIsTemporary = false;
};

} // namespace Orvel
