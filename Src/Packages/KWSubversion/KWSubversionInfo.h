#pragma once
// The info action: runs "svn info --xml" and copies fields of the answer into build variables.
#include "KWSubversionBase.h"

namespace Orvel::KWSubversion {

class TKWCustomSubversionInfo : public TKWSubversionBaseAction {
  ORVEL_CLASS(TKWCustomSubversionInfo, TKWSubversionBaseAction)
public:
  TKWCustomSubversionInfo();
  ~TKWCustomSubversionInfo() override;
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;

  std::string FAuthorTargetVariable, FChangedRevisionTargetVariable, FChangedTargetVariable, FNodeTargetVariable,
      FRevisionTargetVariable, FRootTargetVariable, FPathTargetVariable, FUUIDTargetVariable, FURLTargetVariable;

  // Reads svn's XML answer into the variables; false when it is not XML or a variable is undefined.
  bool ReadInfo(const std::string& xml);

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  bool InterpretResult(uint32_t exitCode) override;

private:
  bool SetTarget(const std::string& value, const std::string& variable, const std::string& label);
  std::string FOutput;
};

class TKWSubversionInfo : public TKWCustomSubversionInfo {
  ORVEL_CLASS(TKWSubversionInfo, TKWCustomSubversionInfo)
public:
  ~TKWSubversionInfo() override;
};

} // namespace Orvel::KWSubversion
