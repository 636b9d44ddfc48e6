#pragma once
// The project-group iterator: runs its children once per project of a ".bpg" file, with the
// project's path in the loop variable.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"

namespace Orvel {

class TCustomBPGFileIterator : public TKWBaseIterator {
  ORVEL_CLASS(TCustomBPGFileIterator, TKWBaseIterator)
public:
  void GetHiddenProperties(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\BPGIterator.html"; }
  int GetHelpTopicID() const override { return 7580; }
  Variant GetCurrentValue() override;
  bool BeforeFirstIteration() override;

  const TStringList& Entries() const { return FEntries; }
  std::string FBPGFile;

private:
  TStringList FEntries;
};

class TBPGFileIterator : public TCustomBPGFileIterator {
  ORVEL_CLASS(TBPGFileIterator, TCustomBPGFileIterator)
};

} // namespace Orvel
