#pragma once
// Spelling Check: the words of a text file, of every file of a project file set, or of a typed
// text are checked against hunspell dictionaries; unknown words are collected, optionally logged
// and merged into a word file, and fail the action by default.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

ORVEL_ENUM(TSpellCheckSource, scFile, scFileSet, scText)

// The main dictionary used when the action names none (Debian's en_US): a setting.
class TSpellCheckSettings {
public:
  static std::string DefaultDictionary();
  static void SetDefaultDictionary(const std::string& dicFile);
  static void Reset();
};

// The ignore rules of the word parser.
struct TSpellIgnoreRules {
  bool HTML = true;      // tags between "<" and ">"
  bool URL = true;       // URLs and e-mail addresses
  bool Numbers = true;   // words holding digits
  bool Uppercase = false; // words written wholly in capitals
};

// Splits a text into the words to check: letters (any non-ASCII character counts as one),
// apostrophes inside a word, digits; everything else separates words.
std::vector<std::string> SpellCheckWords(std::string_view text, const TSpellIgnoreRules& rules);

class TKWSpellCheckAction : public TKWAction {
  ORVEL_CLASS(TKWSpellCheckAction, TKWAction)
public:
  TKWSpellCheckAction();
  ~TKWSpellCheckAction() override;
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>&) override { return true; }
  int GetHelpTopicID() const override { return 7940; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\SpellCheck.html"; }
  void SetDictionaries(const TStringList& value) { FDictionaries.Assign(value); }

  TSpellCheckSource FSource = scFile;
  std::string FSourceFile;
  std::string FSourceFileSet;
  std::string FSourceText;
  bool FFailIfUnknownWordsFound = true;
  bool FWriteUnknownWordsToFile = false;
  std::string FUnknownWordFile;
  bool FIgnoreWordsInFile = false;
  std::string FIgnoreWordsFile;
  bool FIgnoreWordsInText = false;
  std::string FIgnoreWordsText;
  bool FLogUnknownWords = false;
  bool FIgnoreHTML = true;
  bool FIgnoreURL = true;
  bool FIgnoreNumbers = true;
  bool FIgnoreUppercase = false;
  TStringList FDictionaries;

private:
  class TChecker;
  bool DoChecks();
  bool ProcessFile(const std::string& file);
  bool ProcessText(const std::string& text);

  std::unique_ptr<TChecker> FChecker;
  TStringList FUnknownWords{true};
  TStringList FIgnoreWords{true};
  std::string FExpandedSourceFile;
  std::string FExpandedSourceText;
  std::string FExpandedWordFile;
};

} // namespace Orvel
