#pragma once
// List Iterator: a loop over the items of a list typed into the action, one per line or
// separated by tabs or a chosen text.
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"

namespace Orvel {

ORVEL_ENUM(TKWListSeparator, lsCRLF, lsTab, lsCharacter)

class TKWListIterator : public TKWBaseIterator {
  ORVEL_CLASS(TKWListIterator, TKWBaseIterator)
public:
  ~TKWListIterator() override;

  bool BeforeFirstIteration() override;
  Variant GetCurrentValue() override;
  void ResetBuildStatus() override;
  std::string GetFormattedDescription() const override {
    return GetActionName() + " [Iterator variable: " + GetKWVariable() + "]";
  }
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\ListIterator.html"; }
  int GetHelpTopicID() const override { return 3140; }

  bool ExpandItemList();
  void RemoveBlankLines();

  int GetItemCount() const { return static_cast<int>(FItems.size()); }
  int GetItemIndex() const { return GetCurrentIteration(); }
  TStringList* GetListOfItems() const { return const_cast<TStringList*>(&FListOfItems); }

  TStringList FListOfItems;
  bool FSkipBlankLines = true;
  TKWListSeparator FListSeparator = lsCRLF;
  std::string FSeparatorChar = ",";

private:
  std::vector<std::string> FItems;
};

} // namespace Orvel
