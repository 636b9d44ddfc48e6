#include "KWTextReplaceAction.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.RegularExpression.h"
#include "KWFileUtils.h"
#include "KWTextPositions.h"
#include "KWTextScriptEvents.h"

namespace Orvel {

namespace {

bool IsWordDelimiter(char c) {
  static const std::string kDelimiters = " \"'(),./:;[\\]";
  return kDelimiters.find(c) != std::string::npos;
}

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

} // namespace

ORVEL_DEFINE_CLASS(TCustomTextReplaceAction, /*b*/) {}

TCustomTextReplaceAction::~TCustomTextReplaceAction() = default;

void TCustomTextReplaceAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  InitialiseScriptParams(AddScript("OnFindText"));
  InitialiseScriptParams(AddScript("OnProcessLine"));
}

void TCustomTextReplaceAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script) return;
  if (SameText(script->GetName(), "OnFindText"))
    KWTextScripts::DeclareParams(script, {{"Count", ptConst}, {"FoundText", ptConst}, {"ReplaceText", ptVar}, {"DoReplace", ptVar}});
  else if (SameText(script->GetName(), "OnProcessLine"))
    KWTextScripts::DeclareParams(script, {{"LineText", ptVar}});
}

bool TCustomTextReplaceAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return Require(error, FFilename.empty(), "Filename", "A filename has not been specified");
}

void TCustomTextReplaceAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  KWFileUtils::AddLines(list, {"[Replace Options]", "DoReplaceVariables=Replace Variables?",
                               "DoReplaceText=Replace Explicit Text?", "Filename=Filename", "NewFilename=NewFilename",
                               "SearchText=Search Text", "ReplaceText=Replace Text", "DoRepeat=Repeat Replace?",
                               "CaseSensitive=Case Sensitive", "WholeWordsOnly=Replace whole words only"});
}

size_t TCustomTextReplaceAction::Find(const std::string& line, const std::string& search, size_t from) const {
  if (search.empty()) return std::string::npos;
  const std::string hay = FCaseSensitive ? line : AsciiLower(line);
  const std::string needle = FCaseSensitive ? search : AsciiLower(search);
  for (size_t p = hay.find(needle, from); p != std::string::npos; p = hay.find(needle, p + 1)) {
    if (!FWholeWordsOnly) return p;
    const size_t end = p + needle.size();
    // Only the part after the search start counts, as the occurrence's text is cut there.
    const bool before = p == from || IsWordDelimiter(line[p - 1]);
    const bool after = end >= line.size() || IsWordDelimiter(line[end]);
    if (before && after) return p;
  }
  return std::string::npos;
}

bool TCustomTextReplaceAction::LineSearch(TOrvelStringList& list, const std::string& search, const std::string& replace) {
  auto self = std::dynamic_pointer_cast<IInterface>(Self());
  const bool lineScript = KWTextScripts::HasScript(*this, "OnProcessLine");
  for (int i = 0; i < list.Count() && BudgetLeft(); ++i) {
    std::string line = list[i];
    size_t p = Find(line, search, 0);
    if (p == std::string::npos) continue;
    if (lineScript) {
      ++FFound;
      if (!KWTextScripts::Run(*this, self, "OnProcessLine", {{"LineText", Variant(line)}})) return false;
      const std::string changed = KWTextScripts::ParamValue(*this, "OnProcessLine", "LineText").AsString();
      if (changed != line) {
        list.Put(i, changed);
        Spend();
      }
      continue;
    }
    std::string out;
    size_t rest = 0; // the line's remaining part starts here
    while (p != std::string::npos && BudgetLeft()) {
      if (!KWTextScripts::Run(*this, self, "OnFindText",
                              {{"Count", Variant(FFound)},
                               {"FoundText", Variant(search)},
                               {"ReplaceText", Variant(replace)},
                               {"DoReplace", Variant(true)}}))
        return false;
      const bool scripted = KWTextScripts::HasScript(*this, "OnFindText");
      const bool doReplace = !scripted || KWTextScripts::ParamValue(*this, "OnFindText", "DoReplace").AsBoolean();
      const size_t end = p + search.size();
      if (doReplace) {
        out.append(line, rest, p - rest);
        out += scripted ? KWTextScripts::ParamValue(*this, "OnFindText", "ReplaceText").AsString() : replace;
        Spend();
      } else {
        out.append(line, rest, end - rest);
      }
      ++FFound;
      rest = end;
      p = Find(line, search, rest);
    }
    list.Put(i, out + line.substr(rest));
  }
  return true;
}

bool TCustomTextReplaceAction::RegExReplace(const std::string& source, const std::string& target, bool write) {
  std::string search, replace;
  if (!TryExpandExpression("SearchText", FSearchText, search, false)) return false;
  if (!TryExpandExpression("ReplaceText", FReplaceText, replace, false)) return false;
  auto self = std::dynamic_pointer_cast<IInterface>(Self());
  const bool scripted = KWTextScripts::HasScript(*this, "OnFindText");
  try {
    const std::string text = TFileReader::LoadFromFile(source);
    auto expression =
        RegEx::NewRegularExpression(search, RegExOptions{RegExOption::IgnoreCase, RegExOption::MultiLine});
    std::string out;
    size_t copied = 0;
    KWTextPositions::TUtf16Cursor cursor(text);
    for (auto m = expression->Match(text); m->Success() && BudgetLeft(); m = m->NextMatch()) {
      ++FFound;
      if (!KWTextScripts::Run(*this, self, "OnFindText",
                              {{"Count", Variant(FFound)},
                               {"FoundText", Variant(m->Value())},
                               {"ReplaceText", Variant(replace)},
                               {"DoReplace", Variant(true)}}))
        return false;
      const size_t from = cursor.ByteOf(m->Index()), to = cursor.ByteOf(m->Index() + m->Length());
      const bool doReplace = !scripted || KWTextScripts::ParamValue(*this, "OnFindText", "DoReplace").AsBoolean();
      if (doReplace) {
        out.append(text, copied, from - copied);
        out += scripted ? KWTextScripts::ParamValue(*this, "OnFindText", "ReplaceText").AsString() : replace;
        Spend();
      } else {
        out.append(text, copied, to - copied);
      }
      copied = to;
    }
    out.append(text, copied, std::string::npos);
    if (write || FReplaced > 0) TFileWriter::SaveToFile(target, out, FWriteBOM, TEncoding::UTF8());
  } catch (const Exception& e) {
    throw Exception(std::string("An error occurred matching the regular expression : \r\n") + e.what());
  }
  return true;
}

bool TCustomTextReplaceAction::Execute() {
  FFound = FReplaced = 0;
  FBudget = FDoRepeat > 0 ? FDoRepeat : -1;
  std::string file, newFile;
  if (!TryExpandExpression("Filename", FFilename, file, false)) return false;
  if (!TryExpandExpression("NewFileName", FNewFileName, newFile, false)) return false;
  if (!KWFileUtils::FileExists(file)) {
    SendMessage("File does not exist: " + file, TStatusTag::Error);
    return false;
  }
  try {
    {
      TOrvelStringList list;
      list.LoadFromFile(file);
      if (FDoReplaceVariables) list.SetText(ExpandExpression(list.Text(), true));
      if (FDoReplaceText && !FMatchRegularExpression) {
        std::string search, replace;
        if (!TryExpandExpression("SearchText", FSearchText, search, false)) return false;
        if (!TryExpandExpression("ReplaceText", FReplaceText, replace, false)) return false;
        if (!LineSearch(list, search, replace)) return false;
      }
      if (!newFile.empty()) list.SaveToFile(newFile);
      else if (FReplaced > 0 || FDoReplaceVariables) list.SaveToFile(file);
    }
    // The expression searches what was just written, so its output has both the expanded
    // variables and the replacements.
    if (FDoReplaceText && FMatchRegularExpression) {
      const std::string& target = newFile.empty() ? file : newFile;
      if (!RegExReplace(target, target, !newFile.empty() || FDoReplaceVariables)) return false;
    }
    if (FDoReplaceVariables) SendMessage("Variables replaced in file : " + file, TStatusTag::Information);
    if (FDoReplaceText)
      SendMessage(std::to_string(FFound) + " matches found, " + std::to_string(FReplaced) + " replaced in file : " + file,
                  TStatusTag::Information);
    if (FFailOnFewReplacements && FReplaced < FFailMinimumCount) {
      SendMessage("Failing because less than " + std::to_string(FFailMinimumCount) + " replacements were made.",
                  TStatusTag::Error);
      return false;
    }
  } catch (const Exception& e) {
    SendMessage(std::string("Error: ") + e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

ORVEL_DEFINE_CLASS(TTextReplaceAction, b) {
  using T = TTextReplaceAction;
  KWActionInfo(b, "Text Replace (Deprecated)");
  b.ClassAttr<SerializeAsAttribute>("action.textfile.replace");
  b.Prop("Filename", &T::FFilename);
  b.Prop("SearchText", &T::FSearchText);
  b.Prop("ReplaceText", &T::FReplaceText);
  b.Prop("DoRepeat", &T::FDoRepeat);
  b.Prop("DoReplaceText", &T::FDoReplaceText);
  b.Prop("DoReplaceVariables", &T::FDoReplaceVariables);
  b.Prop("CaseSensitive", &T::FCaseSensitive).Default(true);
  b.Prop("NewFileName", &T::FNewFileName);
  b.Prop("WholeWordsOnly", &T::FWholeWordsOnly);
  b.Prop("MatchRegularExpression", &T::FMatchRegularExpression);
  b.Prop("FailOnFewReplacements", &T::FFailOnFewReplacements);
  b.Prop("FailMinimumCount", &T::FFailMinimumCount).Default(1);
  b.Prop("WriteBOM", &T::FWriteBOM).Default(true);
}

TTextReplaceAction::~TTextReplaceAction() = default;

} // namespace Orvel
