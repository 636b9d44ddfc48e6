#pragma once
// The base of actions that work on one named file set: it finds the set by its name as written,
// holds it through the project-object service while the descendant's operation runs, always gives
// it back and turns failures into messages.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TFileSetBaseAction : public TKWAction {
  ORVEL_CLASS(TFileSetBaseAction, TKWAction)
public:
  bool Execute() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FFileSetName + " ]"; }
  std::string GetQuickHelpFilename() const override { return "FileSets.html"; }
  const std::string& GetFileSetName() const { return FFileSetName; }
  void SetFileSetName(const std::string& value) { FFileSetName = value; }

protected:
  virtual bool DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) = 0;

private:
  std::string FFileSetName;
};

} // namespace Orvel
