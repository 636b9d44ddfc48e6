#pragma once
// Text Replace (Deprecated): one text file with its variables expanded and a search text
// replaced line by line or by a regular expression, written back or to a new file. Text Find /
// Replace is its successor.
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"


namespace Orvel {

class TOrvelStringList;

class TCustomTextReplaceAction : public TKWAction {
  ORVEL_CLASS(TCustomTextReplaceAction, TKWAction)
public:
  ~TCustomTextReplaceAction() override;
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\TextReplace.html"; }
  int GetHelpTopicID() const override { return 1290; }

  std::string FFilename;
  std::string FSearchText;
  std::string FReplaceText;
  int FDoRepeat = 0;
  bool FDoReplaceText = false;
  bool FDoReplaceVariables = false;
  bool FCaseSensitive = true;
  std::string FNewFileName;
  bool FWholeWordsOnly = false;
  bool FMatchRegularExpression = false;
  bool FFailOnFewReplacements = false;
  int FFailMinimumCount = 1;
  bool FWriteBOM = true;

protected:
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;

private:
  int FFound = 0;
  int FReplaced = 0;
  int FBudget = -1; // -1: no limit
  // Byte offset of the next accepted occurrence of `search` in `line` from `from`, or npos.
  size_t Find(const std::string& line, const std::string& search, size_t from) const;
  bool BudgetLeft() const { return FBudget != 0; }
  void Spend() {
    ++FReplaced;
    if (FBudget > 0) --FBudget;
  }
  // False when a script event failed.
  bool LineSearch(TOrvelStringList& list, const std::string& search, const std::string& replace);
  bool RegExReplace(const std::string& source, const std::string& target, bool write);
};

class TTextReplaceAction : public TCustomTextReplaceAction {
  ORVEL_CLASS(TTextReplaceAction, TCustomTextReplaceAction)
public:
  ~TTextReplaceAction() override;
};

} // namespace Orvel
