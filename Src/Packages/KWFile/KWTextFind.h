#pragma once
// Text Find / Replace: a plain text, a wildcard pattern or a regular expression searched in a
// file, a variable or every file of a file set; the matches counted, judged and optionally
// replaced, the result written back, to another file or to a variable.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"

namespace Orvel {

// Every failure the action reports itself.
ORVEL_DECLARE_EXCEPTION(EFindReplaceException, Exception);

ORVEL_ENUM(TTextFindBehaviour, tfDontFail, tfFailOnLess, tfFailOnMore, tfPutIntoVar)
ORVEL_ENUM(TKWReplaceMode, trNone, trOriginalFile, trDestinationFile, trDestinationVariable)
ORVEL_ENUM(TMatchType, mtAll, mtFirstOnly, mtLastOnly)

// The Find String page's state before it is written, as the Replace and Behaviour pages follow it.
struct IKWTextFindFrame : virtual IInterface {
  ORVEL_INTERFACE(IKWTextFindFrame);
  ~IKWTextFindFrame() override;
  virtual bool RegExpEnabled() = 0;
  virtual bool WildCardsEnabled() = 0;
  virtual bool UsingFileSet() = 0;
  virtual bool UsingVariable() = 0;
};

class TKWTextFindAction : public TKWAction {
  ORVEL_CLASS(TKWTextFindAction, TKWAction)
public:
  ~TKWTextFindAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\TextFind.html"; }
  int GetHelpTopicID() const override { return 5180; }

  bool FUseVariable = false;
  TVariableName FKWVariable;
  std::string FSourcePath;
  std::string FSearchString;
  bool FMatchRegExpr = false;
  bool FCaseSensitive = true;
  bool FWholeWords = false;
  TTextFindBehaviour FTextFindBehaviour = tfDontFail;
  int FFailMatchCount = 1;
  int FFailOnMoreMatchCount = 1;
  std::string FPutCountIntoVar;
  bool FMatchWildcards = false;
  TKWReplaceMode FReplacementMode = trNone;
  std::string FDestinationFile;
  TVariableName FDestinationVariable;
  bool FWholeLinesOnly = false;
  bool FSubstitute = false;
  bool FExpandVarsWhenReplacing = true;
  std::string FReplacementText;
  bool FUseFileSet = false;
  std::string FFileSetName;
  bool FFileSetCountAllMatches = false;
  TMatchType FMatchType = mtAll;
  bool FWriteBOM = false;

  // The pattern a search uses, built from the search text as the switches say.
  std::string ExpressionToMatch();

protected:
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;

private:
  int FMatchCount = 0;
  // Searches `text`; with a replacement mode `out` receives the new text. True when a
  // replacement was made. `insertedSevenBit` tells whether every text put in was 7-bit, so
  // that 7-bit input gives 7-bit output without scanning it again.
  bool SearchText(std::string_view text, std::string& out, bool fileSetSearch, bool& insertedSevenBit);
  std::string Replacement(const std::string& matchText, const std::string& pattern, const std::string& expanded);
  void SingleSearch();
  void FileSetSearch();
  void LogMatchCount(int count);
  void ApplyCountRules(int count);
  // Writes through a temporary file and a rename, so a failed write leaves the old file.
  // `insertedSevenBit`: every text put into the source was 7-bit, so output of 7-bit (ASCII)
  // input is 7-bit too and goes out as its bytes; otherwise ASCII output goes out as UTF-8.
  void WriteFile(const std::string& path, const std::string& text, const TEncoding* encoding, bool bom,
                 bool insertedSevenBit, const std::string& refusal);
};

} // namespace Orvel
