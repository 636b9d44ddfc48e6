/*
 * Declares the iterator and its settings. The mode decides which of them count: the sections
 * variable for iiSections, or the section name with the name and value variables for iiValues.
 */
#pragma once
// Ini File Iterator: a loop over the sections of an INI file, or over the values of one section.
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"

namespace Orvel {

ORVEL_ENUM(TIniIteratorMode, iiSections, iiValues)

class TIniFileIterator : public TKWBaseIterator {
  ORVEL_CLASS(TIniFileIterator, TKWBaseIterator)
public:
  TIniFileIterator();
  ~TIniFileIterator() override;

  bool BeforeFirstIteration() override;
  Variant GetCurrentValue() override;
  void ResetBuildStatus() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FIniFilename + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\IniFileIterator.html"; }
  int GetHelpTopicID() const override { return 3330; }

  bool PopulateItemList(const std::string& fileName);

  int GetItemCount() const { return GetIterationCount(); }
  // Counts from 1, unlike the positions in FItems.
  int GetItemIndex() const { return GetCurrentIteration(); }

  std::string FIniFilename;
  TIniIteratorMode FIteratorMode = iiSections;
  TVariableName FSectionsVar;
  std::string FSectionName;
  TVariableName FNameVariable;
  TVariableName FValueVariable;

private:
  // Section names, or lines of the form name=value, depending on the mode. Refilled by each
  // PopulateItemList and only read while the loop runs.
  std::vector<std::string> FItems;
};

} // namespace Orvel
