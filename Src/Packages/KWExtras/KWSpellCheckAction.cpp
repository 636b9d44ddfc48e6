/*
 * Cuts text into words, checks each against hunspell and the lists of accepted words, and turns
 * the unknown ones into log messages, a merged word file and the result of the action. Execute
 * drives a run: it empties the lists, creates the checker, lets DoChecks expand the settings and
 * gather the ignore words, loads the dictionaries and then sends the text through ProcessFile or
 * ProcessText. FChecker exists only while Execute runs, so ProcessText relies on being called from
 * within it. The default dictionary path is shared by the whole process and guarded by a mutex.
 */
#include "KWSpellCheckAction.h"

#include <hunspell/hunspell.h>

#include <cctype>
#include <filesystem>
#include <mutex>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDebianDictionary = "/usr/share/hunspell/en_US.dic";
std::mutex gSettingsLock;
std::string gDefaultDictionary = kDebianDictionary;

// The error_code overload does not throw for a missing or unreadable path; such a path simply
// counts as no file.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// In UTF-8 text the bytes from 0x80 up belong to non-ASCII characters, so accepting them keeps
// "café" in one piece instead of ending the word at "caf".
bool IsLetterByte(unsigned char c) { return std::isalpha(c) || c >= 0x80; }

bool LooksLikeUrlOrMail(std::string_view token) {
  return token.find("://") != std::string_view::npos || token.find('@') != std::string_view::npos ||
         token.rfind("www.", 0) == 0;
}

} // namespace

std::string TSpellCheckSettings::DefaultDictionary() {
  // The path is returned by value, so the caller's copy stays valid when the setting changes after
  // the lock is released.
  std::lock_guard guard(gSettingsLock);
  return gDefaultDictionary;
}
void TSpellCheckSettings::SetDefaultDictionary(const std::string& dicFile) {
  std::lock_guard guard(gSettingsLock);
  gDefaultDictionary = dicFile;
}
// Takes no lock itself: SetDefaultDictionary does, and a std::mutex must not be locked twice by
// one thread.
void TSpellCheckSettings::Reset() { SetDefaultDictionary(kDebianDictionary); }

// Blanks out the tags, cuts the text at whitespace into tokens, then cuts each token into words.
// The words come back in text order with their repeats; ProcessText drops those.
std::vector<std::string> SpellCheckWords(std::string_view text, const TSpellIgnoreRules& rules) {
  std::string plain(text);
  if (rules.HTML) {
    // A tag becomes a blank, so the words on both sides stay apart.
    std::string out;
    bool inTag = false;
    for (char c : plain) {
      if (c == '<') inTag = true;
      // inTag is already set when "<" gets here, so the bracket is dropped with its tag:
      // "one<br>two" becomes "one two". A ">" outside a tag is copied like any other character.
      if (!inTag) out += c;
      else if (c == '>') {
        inTag = false;
        out += ' ';
      }
    }
    plain = std::move(out);
  }
  std::vector<std::string> words;
  size_t i = 0;
  while (i < plain.size()) {
    while (i < plain.size() && std::isspace(static_cast<unsigned char>(plain[i]))) ++i;
    size_t end = i;
    while (end < plain.size() && !std::isspace(static_cast<unsigned char>(plain[end]))) ++end;
    // The view points into plain, which must stay unchanged during the loop. After trailing
    // whitespace the token is empty and yields no words.
    const std::string_view token(plain.data() + i, end - i);
    i = end;
    // Tested before the token is split, since "user@host" would otherwise give the two words
    // "user" and "host".
    if (rules.URL && LooksLikeUrlOrMail(token)) continue;
    size_t p = 0;
    while (p < token.size()) {
      while (p < token.size() && !IsLetterByte(static_cast<unsigned char>(token[p])) &&
             !std::isdigit(static_cast<unsigned char>(token[p])))
        ++p;
      // An apostrophe stays only when a letter follows it: "don't" is one word, while "dogs'" ends
      // at the s.
      size_t q = p;
      while (q < token.size() &&
             (IsLetterByte(static_cast<unsigned char>(token[q])) || std::isdigit(static_cast<unsigned char>(token[q])) ||
              (token[q] == '\'' && q + 1 < token.size() && IsLetterByte(static_cast<unsigned char>(token[q + 1])))))
        ++q;
      std::string word(token.substr(p, q - p));
      p = q;
      // Reached when only separators were left, such as the "!" of "stop!" after "stop" has been
      // taken.
      if (word.empty()) continue;
      bool digits = false, letters = false, lower = false;
      for (unsigned char c : word) {
        digits = digits || std::isdigit(c);
        letters = letters || IsLetterByte(c);
        lower = lower || std::islower(c);
      }
      // Digits alone are dropped whatever the rules say, while "4th" goes only under Numbers.
      // Under Uppercase "NASA" goes, but a single letter such as "I" is still checked because of
      // the size test.
      if (!letters || (rules.Numbers && digits) || (rules.Uppercase && !lower && word.size() > 1)) continue;
      words.push_back(std::move(word));
    }
  }
  return words;
}

// The dictionaries of one run: hunspell with its main dictionaries, and the words of the custom
// dictionaries added to it.
class TKWSpellCheckAction::TChecker {
public:
  ~TChecker() {
    if (FHandle) Hunspell_destroy(FHandle);
  }
  // The affix file must lie beside the dictionary under the same name, as en_US.aff beside
  // en_US.dic. The first call creates the handle with its affix rules; later dictionaries only add
  // their words to that handle. When hunspell returns no handle, error stays empty and Execute
  // words the message itself.
  bool AddMain(const std::string& dic, std::string& error) {
    const std::string aff = fs::path(dic).replace_extension(".aff").string();
    if (!IsFile(aff)) {
      error = "Unable to find Dictionary file: " + aff;
      return false;
    }
    if (!FHandle) FHandle = Hunspell_create(aff.c_str(), dic.c_str());
    else Hunspell_add_dic(FHandle, dic.c_str());
    return FHandle != nullptr;
  }
  void AddWords(const TStringList& words) {
    // A blank line leaves an empty entry, which matches nothing because SpellCheckWords returns no
    // empty words.
    for (int i = 0; i < words.Count(); ++i) FCustom.push_back(Trim(words[i]));
  }
  bool Ready() const { return FHandle != nullptr; }
  // Words of custom dictionaries are accepted as hunspell accepts a word it was given: as
  // written, or capitalised.
  bool WordAcceptable(const std::string& word) {
    if (FHandle && Hunspell_spell(FHandle, word.c_str())) return true;
    for (const auto& custom : FCustom)
      if (custom == word || SameText(custom, word)) return true;
    return false;
  }

private:
  // Owned by the checker and null until AddMain has created it.
  Hunhandle* FHandle = nullptr;
  std::vector<std::string> FCustom;
};

ORVEL_DEFINE_CLASS(TKWSpellCheckAction, b) {
  using C = TKWSpellCheckAction;
  KWActionInfo(b, "Spelling Check");
  b.ClassAttr<SerializeAsAttribute>("TKWSpellCheckAction");
  // The defaults given here repeat the initial values in the header, so a change to one has to be
  // made in the other too.
  b.Prop("Source", &C::FSource).Default(scFile);
  b.Prop("SourceFile", &C::FSourceFile);
  b.Prop("SourceFileSet", &C::FSourceFileSet);
  b.Prop("SourceText", &C::FSourceText);
  b.Prop("FailIfUnknownWordsFound", &C::FFailIfUnknownWordsFound).Default(true);
  b.Prop("WriteUnknownWordsToFile", &C::FWriteUnknownWordsToFile);
  b.Prop("UnknownWordFile", &C::FUnknownWordFile);
  b.Prop("IgnoreWordsInFile", &C::FIgnoreWordsInFile);
  b.Prop("IgnoreWordsFile", &C::FIgnoreWordsFile);
  b.Prop("IgnoreWordsInText", &C::FIgnoreWordsInText);
  b.Prop("IgnoreWordsText", &C::FIgnoreWordsText);
  b.Prop("LogUnknownWords", &C::FLogUnknownWords);
  b.Prop("IgnoreHTML", &C::FIgnoreHTML).Default(true);
  b.Prop("IgnoreURL", &C::FIgnoreURL).Default(true);
  b.Prop("IgnoreNumbers", &C::FIgnoreNumbers).Default(true);
  b.Prop("IgnoreUppercase", &C::FIgnoreUppercase);
  b.Strings("Dictionaries", &C::FDictionaries);
}

// Constructor and destructor are defined here, after TChecker, because the unique_ptr member needs
// the complete type to delete it.
TKWSpellCheckAction::TKWSpellCheckAction() = default;
TKWSpellCheckAction::~TKWSpellCheckAction() = default;

// Stops at the first problem, before any dictionary is loaded. It also leaves results for Execute:
// the expanded source, the word file path and the ignore words. Since it only adds to
// FIgnoreWords, Execute has to empty that list first.
bool TKWSpellCheckAction::DoChecks() {
  switch (FSource) {
  case scFile:
    if (!TryExpandExpression("Source File", FSourceFile, FExpandedSourceFile, true)) return false;
    if (!IsFile(FExpandedSourceFile)) {
      SendMessage("Source file not found: " + FExpandedSourceFile, TStatusTag::Error);
      return false;
    }
    break;
  case scFileSet: {
    if (FSourceFileSet.empty()) {
      SendMessage("FileSet name not set", TStatusTag::Error);
      return false;
    }
    auto service = GetProjectObjectService();
    // Only looks the set up so that a wrong name fails early; Execute acquires and releases it for
    // the real work.
    auto object = service ? service->GetRegisteredObject(FSourceFileSet, "FileSetObject") : nullptr;
    if (!std::dynamic_pointer_cast<IKWFileSet>(object)) {
      SendMessage("File set object not found: " + FSourceFileSet, TStatusTag::Error);
      return false;
    }
    break;
  }
  case scText:
    if (!TryExpandExpression("Source Text", FSourceText, FExpandedSourceText, false)) return false;
    break;
  }
  if (FWriteUnknownWordsToFile && !TryExpandExpression("Unknown word file", FUnknownWordFile, FExpandedWordFile, true))
    return false;
  // The expanded path serves this test only; Execute expands each entry again when it loads the
  // dictionary.
  for (int i = 0; i < FDictionaries.Count(); ++i) {
    std::string file;
    if (!TryExpandExpression("Ignore Words Dictionary", FDictionaries[i], file, false)) return false;
    if (!IsFile(file)) {
      SendMessage("Unable to find Dictionary file: " + file, TStatusTag::Error);
      return false;
    }
  }
  // Typed words and those from the file go into the same list, one per line, so both options can
  // be used together.
  if (FIgnoreWordsInText) {
    std::string text;
    if (!TryExpandExpression("Ignore Words In Text", FIgnoreWordsText, text, false)) return false;
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i) FIgnoreWords.Add(lines[i]);
  }
  if (FIgnoreWordsInFile) {
    std::string file;
    if (!TryExpandExpression("Ignore Words File", FIgnoreWordsFile, file, true)) return false;
    if (!IsFile(file)) {
      SendMessage("Unable to find Ignore Words file: " + file, TStatusTag::Error);
      return false;
    }
    TStringList lines;
    lines.SetText(TFileReader::LoadFromFile(file));
    for (int i = 0; i < lines.Count(); ++i) FIgnoreWords.Add(lines[i]);
  }
  return true;
}

bool TKWSpellCheckAction::Execute() {
  FUnknownWords.Clear();
  FIgnoreWords.Clear();
  FChecker = std::make_unique<TChecker>();
  // Destroys the checker, and with it the hunspell handle, on every way out of Execute, including
  // early returns and exceptions.
  struct TFree {
    std::unique_ptr<TChecker>& Checker;
    ~TFree() { Checker.reset(); }
  } release{FChecker};
  if (!DoChecks()) return false;
  bool haveMain = false;
  std::string error;
  for (int i = 0; i < FDictionaries.Count(); ++i) {
    std::string file;
    if (!TryExpandExpression("Custom Dictionary", FDictionaries[i], file, false)) return false;
    // The extension decides: ".dic" is loaded by hunspell, anything else is read as a plain list
    // with one word per line.
    if (SameText(fs::path(file).extension().string(), ".dic")) {
      if (!FChecker->AddMain(file, error)) {
        SendMessage(error.empty() ? "Unable to load Dictionary file: " + file : error, TStatusTag::Error);
        return false;
      }
      haveMain = true;
    } else {
      TStringList words;
      words.SetText(TFileReader::LoadFromFile(file));
      FChecker->AddWords(words);
    }
  }
  // Word lists do not stand in for a main dictionary: with only "names.txt" listed, the default
  // dictionary is loaded as well.
  if (!haveMain) {
    const std::string def = TSpellCheckSettings::DefaultDictionary();
    if (!IsFile(def) || !FChecker->AddMain(def, error)) {
      SendMessage("Unable to find Dictionary file: " + def, TStatusTag::Error);
      return false;
    }
  }
  bool result = false;
  switch (FSource) {
  case scFile: result = ProcessFile(FExpandedSourceFile); break;
  case scFileSet: {
    auto service = GetProjectObjectService();
    auto object = service->AquireProjectObject(FSourceFileSet, "FileSetObject");
    std::vector<std::string> files;
    if (auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(object)) {
      // The paths are copied out so that the set can be released before the checking starts; the
      // handler releases it when listing throws.
      try {
        for (const auto& entry : fileSet->GetFileList()) files.push_back(entry.Path);
      } catch (...) {
        service->ReleaseObject(object);
        throw;
      }
    }
    if (object) service->ReleaseObject(object);
    // A file that fails is reported by ProcessFile and does not keep the remaining files from
    // being checked.
    for (const auto& file : files) ProcessFile(file);
    result = true;
    break;
  }
  case scText: result = ProcessText(FExpandedSourceText); break;
  }
  if (!result) return false;
  // Taken before the old words of the word file are merged in below, so the messages count only
  // this run's words.
  const int count = FUnknownWords.Count();
  if (count == 0) {
    SendMessage("Spell check complete - no unknown words found", TStatusTag::Success);
  } else if (FFailIfUnknownWordsFound) {
    SendMessage("Failing action because " + std::to_string(count) + " unknown words found", TStatusTag::Error);
    // Sets the result without returning, so the word file is still written when unknown words fail
    // the action.
    result = false;
  } else {
    SendMessage(std::to_string(count) + " unknown words found", TStatusTag::Warning);
  }
  if (FWriteUnknownWordsToFile) {
    if (count == 0) {
      SendMessage("No unknown words found - file not updated", TStatusTag::Information);
    } else {
      if (IsFile(FExpandedWordFile)) {
        TStringList old;
        old.SetText(TFileReader::LoadFromFile(FExpandedWordFile));
        for (int i = 0; i < old.Count(); ++i)
          if (!old[i].empty()) FUnknownWords.Add(old[i]);
      }
      TFileWriter::SaveToFile(FExpandedWordFile, FUnknownWords.Text(), true, TEncoding::UTF8());
      SendMessage("Added unknown words to file " + FExpandedWordFile, TStatusTag::Success);
    }
  }
  return result;
}

// Catches what reading throws, so an unreadable file costs an error message and not the run over a
// whole file set.
bool TKWSpellCheckAction::ProcessFile(const std::string& file) {
  SendMessage("Spell checking file: " + file, TStatusTag::Information);
  try {
    return ProcessText(TFileReader::LoadFromFile(file));
  } catch (const std::exception& e) {
    SendMessage(std::string("Error in ProcessFile : ") + e.what(), TStatusTag::Error);
    return false;
  }
}

bool TKWSpellCheckAction::ProcessText(const std::string& text) {
  try {
    const TSpellIgnoreRules rules{FIgnoreHTML, FIgnoreURL, FIgnoreNumbers, FIgnoreUppercase};
    for (const auto& word : SpellCheckWords(text, rules)) {
      // The last test keeps repeats out of FUnknownWords, so a word found ten times is logged and
      // counted once.
      if (FChecker->WordAcceptable(word) || FIgnoreWords.IndexOf(word) >= 0 || FUnknownWords.IndexOf(word) >= 0) continue;
      FUnknownWords.Add(word);
      if (FLogUnknownWords) SendMessage("Unknown word found: \"" + word + "\"", TStatusTag::Error);
    }
  } catch (const std::exception& e) {
    SendMessage(std::string("Error in ProcessText : ") + e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

} // namespace Orvel
