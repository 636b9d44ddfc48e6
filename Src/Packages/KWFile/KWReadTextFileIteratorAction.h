#pragma once
// File Contents Iterator: a loop over the lines of a text file.
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"

namespace Orvel {

class TReadTextFileIterator : public TKWBaseIterator {
  ORVEL_CLASS(TReadTextFileIterator, TKWBaseIterator)
public:
  ~TReadTextFileIterator() override;

  bool BeforeFirstIteration() override;
  Variant GetCurrentValue() override;
  void ResetBuildStatus() override;
  std::string GetFormattedDescription() const override { return GetActionName(); }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\ReadFileIterator.html"; }
  int GetHelpTopicID() const override { return 3270; }

  int GetLineCount() const { return GetIterationCount(); }
  int GetLineIndex() const { return GetCurrentIteration(); }

  std::string FTextFileName;

private:
  std::vector<std::string> FLines;
};

} // namespace Orvel
