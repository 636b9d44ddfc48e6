#pragma once
// Trigger Files Iterator: a loop over the files whose changes started the build (the process's
// trigger-file list), running its child actions once per file. Each pass puts the file's name,
// version, user name, comment and action into the variables named for them; the file name
// variable is the loop variable.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"

namespace Orvel {

class TTrigerFilesIteratorAction : public TKWBaseIterator {
  ORVEL_CLASS(TTrigerFilesIteratorAction, TKWBaseIterator)
public:
  bool Validate(const std::shared_ptr<IKWActionValidationError>&) override { return true; }
  void GetHiddenProperties(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return {}; }
  int GetHelpTopicID() const override { return 0; }

  Variant GetCurrentValue() override;
  bool BeforeFirstIteration() override;
  void AfterLastIteration() override { TKWBaseIterator::AfterLastIteration(); }
  void AfterEachIteration() override { TKWBaseIterator::AfterEachIteration(); }

  const TVariableName& GetFileNameVariable() const { return FFileNameVariable; }
  // Also names the loop variable.
  void SetFileNameVariable(const TVariableName& value);

  TVariableName FVersionVariable;
  TVariableName FUserNameVariable;
  TVariableName FCommentVariable;
  TVariableName FActionVariable;

private:
  TVariableName FFileNameVariable;
};

} // namespace Orvel

namespace Orvel::Actions::TriggerFilesIteratorAction {

void RegisterAction();

} // namespace Orvel::Actions::TriggerFilesIteratorAction
