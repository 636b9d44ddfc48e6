/*
 * Finds text in a variable, a file or a file set and, in the replacing modes, writes the changed
 * text out. Execute refuses contradictory settings, clears the shared FMatchCount and hands over
 * to SingleSearch or FileSetSearch. Both give loaded text to SearchText, which builds the
 * expression, adds to FMatchCount, fires the script events and assembles the output. They check
 * for termination before anything is written. Failures travel up as exceptions, which Execute
 * turns into log messages and a false result.
 */
#include "KWTextFind.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.RegularExpression.h"
#include "KWFileUtils.h"
#include "KWTextPositions.h"
#include "KWTextScriptEvents.h"

namespace Orvel {

namespace fs = std::filesystem;

ORVEL_DEFINE_EXCEPTION(EFindReplaceException);

namespace {

// Cut at the first CR LF, then to 8 characters and "..." when longer than 10.
std::string Shortened(const std::string& text) {
  std::string s = text.substr(0, text.find("\r\n"));
  // Lengths count UTF-16 units, not bytes, so a cut does not split a UTF-8 sequence. "HelloWorld"
  // with 10 units stays whole; "HelloWorld!" with 11 becomes "HelloWor...".
  if (Utf8ToUtf16(s).size() > 10) s = Utf16ToUtf8(Utf8ToUtf16(s).substr(0, 8)) + "...";
  return s;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWTextFindAction, b) {
  using T = TKWTextFindAction;
  KWActionInfo(b, "Text Find / Replace", "String Regex");
  b.ClassAttr<SerializeAsAttribute>("action.text.findreplace");
  b.Prop("UseVariable", &T::FUseVariable);
  AsVariableName(b.Prop("KWVariable", &T::FKWVariable));
  b.Prop("SourcePath", &T::FSourcePath);
  b.Prop("SearchString", &T::FSearchString);
  b.Prop("MatchRegExpr", &T::FMatchRegExpr);
  b.Prop("CaseSensitive", &T::FCaseSensitive).Default(true);
  b.Prop("WholeWords", &T::FWholeWords);
  b.Prop("TextFindBehaviour", &T::FTextFindBehaviour);
  b.Prop("FailMatchCount", &T::FFailMatchCount).Default(1);
  b.Prop("FailOnMoreMatchCount", &T::FFailOnMoreMatchCount).Default(1);
  b.Prop("PutCountIntoVar", &T::FPutCountIntoVar);
  b.Prop("MatchWildcards", &T::FMatchWildcards);
  b.Prop("ReplacementMode", &T::FReplacementMode);
  b.Prop("DestinationFile", &T::FDestinationFile);
  AsVariableName(b.Prop("DestinationVariable", &T::FDestinationVariable));
  b.Prop("WholeLinesOnly", &T::FWholeLinesOnly);
  b.Prop("Substitute", &T::FSubstitute);
  b.Prop("ExpandVarsWhenReplacing", &T::FExpandVarsWhenReplacing).Default(true);
  b.Prop("ReplacementText", &T::FReplacementText);
  b.Prop("UseFileSet", &T::FUseFileSet);
  b.Prop("FileSetName", &T::FFileSetName);
  b.Prop("FileSetCountAllMatches", &T::FFileSetCountAllMatches);
  b.Prop("MatchType", &T::FMatchType);
  b.Prop("WriteBOM", &T::FWriteBOM);
}

IKWTextFindFrame::~IKWTextFindFrame() = default;
TKWTextFindAction::~TKWTextFindAction() = default;

void TKWTextFindAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  InitialiseScriptParams(AddScript("OnFindText"));
  InitialiseScriptParams(AddScript("OnMatchGroup"));
  // The search loop and both callers ask GetTerminated, which is how a long search is stopped part
  // way.
  SetCanTerminate(true);
}

void TKWTextFindAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script) return;
  if (SameText(script->GetName(), "OnFindText"))
    KWTextScripts::DeclareParams(script, {{"Count", ptConst}, {"FoundText", ptConst}, {"ReplaceText", ptVar}, {"Offset", ptConst}});
  else if (SameText(script->GetName(), "OnMatchGroup"))
    KWTextScripts::DeclareParams(script, {{"Text", ptConst}, {"MatchIndex", ptConst}, {"GroupIndex", ptConst}});
}

std::string TKWTextFindAction::GetFormattedDescription() const {
  std::string d = FReplacementMode == trNone
                      ? "Text Find [ " + Shortened(FSearchString) + " ] "
                      : "Text Replace [ " + Shortened(FSearchString) + " ] with [ " + Shortened(FReplacementText) + " ] ";
  if (FUseVariable) return d + " in [ " + FKWVariable + " ]";
  if (FUseFileSet) return d + " in FileSet [ " + FFileSetName + " ]";
  return d + " in [ " + KWFileUtils::NamePart(FSourcePath) + " ]";
}

// Turns the search string into the pattern that is matched. A regular expression is used as
// expanded, so whole words, whole lines and wildcards have no effect on it; other text is escaped
// first and then wrapped.
std::string TKWTextFindAction::ExpressionToMatch() {
  std::string pattern;
  try {
    pattern = ExpandExpression(FSearchString, true);
  } catch (const std::exception& e) {
    throw Exception(std::string("Could not expand search string : ") + e.what());
  }
  if (pattern.empty()) throw Exception("Search string is blank");
  if (!FMatchRegExpr) {
    pattern = RegEx::Escape(pattern, FMatchWildcards);
    // Wrapping must follow the escaping, or the added anchors would be escaped too. Whole words
    // win over whole lines when both are set. "cat" as a whole word without case sensitivity
    // becomes "(?i)\bcat\b".
    if (FWholeWords) pattern = "\\b" + pattern + "\\b";
    else if (FWholeLinesOnly) pattern = "^" + pattern + "$";
    // The flag is part of the pattern because Replacement matches again with default options,
    // where the IgnoreCase option set in SearchText does not apply.
    if (!FCaseSensitive) pattern = "(?i)" + pattern;
  }
  SendMessage("Expression to Match is : " + pattern, TStatusTag::Information);
  return pattern;
}

// Gives the text to put in place of one match. With Substitute on, group references in the
// replacement are resolved against that match.
std::string TKWTextFindAction::Replacement(const std::string& matchText, const std::string& pattern,
                                           const std::string& expanded) {
  std::string r = expanded;
  if (!FMatchRegExpr)
    for (const char* whole : {"$0", "$&", "${0}", "${&}"})
      r = StringReplace(r, whole, std::string("\\") + whole, {rfReplaceAll});
  // The pattern is matched again against the bare match text with the default options, so a
  // match it no longer finds there keeps its own text.
  if (FSubstitute) r = RegEx::Replace(matchText, pattern, r);
  return r;
}

// Runs the search over one text and returns whether anything was replaced. FMatchCount is added to
// and not reset here, so the caller decides whether counts run on from one text to the next. In
// the replacing modes out receives the complete new text; otherwise it stays empty.
// insertedSevenBit tells WriteFile whether the inserted text was 7-bit throughout.
bool TKWTextFindAction::SearchText(std::string_view text, std::string& out, bool fileSetSearch, bool& insertedSevenBit) {
  out.clear();
  insertedSevenBit = true;
  const std::string pattern = ExpressionToMatch();
  // MultiLine lets "^" and "$" match at each line, which the whole-lines pattern relies on.
  RegExOptions options{RegExOption::MultiLine};
  if (!FCaseSensitive) options.Include(RegExOption::IgnoreCase);
  auto expression = RegEx::NewRegularExpression(pattern, options);
  const auto started = std::chrono::steady_clock::now();
  auto match = expression->MatchInPlace(text); // `text` outlives every match of this call
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  SendMessage("Match took :" + std::to_string(took.count()), TStatusTag::Information);

  const bool replacing = FReplacementMode != trNone;
  const bool findScript = KWTextScripts::HasScript(*this, "OnFindText");
  const bool groupScript = FMatchRegExpr && KWTextScripts::HasScript(*this, "OnMatchGroup");
  // A replacement without references expands to itself, so it is expanded once.
  const bool expandEach = FExpandVarsWhenReplacing && (FReplacementText.find('%') != std::string::npos ||
                                                       FReplacementText.find("$(") != std::string::npos);
  std::string expandedOnce = FReplacementText;
  std::string constant;
  bool constantReady = false;
  // Measured in UTF-16 units because match positions are. It stays 0 for a file set, which turns
  // off the progress by match below: FileSetSearch reports progress by file.
  const size_t length = fileSetSearch ? 0 : KWTextPositions::Utf16Length(text);
  if (replacing) out.reserve(text.size());
  KWTextPositions::TUtf16Cursor cursor(text);
  std::shared_ptr<IInterface> self = replacing || findScript || groupScript ? std::dynamic_pointer_cast<IInterface>(Self())
                                                                           : nullptr;
  // The number of source bytes already dealt with; everything before it is in out, either copied
  // or replaced.
  size_t copied = 0;
  bool replaced = false, firstOnlyStop = false;
  int lastPercent = -1;
  try {
    while (match->Success() && !firstOnlyStop) {
      if (!fileSetSearch && length) {
        const int percent = static_cast<int>(std::floor(static_cast<double>(match->Index()) / length * 100));
        // Sent only when the whole percentage changes, so thousands of close matches do not flood
        // the progress display.
        if (percent != lastPercent) {
          SendProgress("Found " + std::to_string(FMatchCount) + " matches", percent);
          lastPercent = percent;
        }
      }
      // Counted before the last-only test, so matches that are passed over still count. With three
      // matches and mtLastOnly the count reaches 3, but only the third is replaced and seen by the
      // scripts.
      ++FMatchCount;
      // Fetched before the current match is handled, because mtLastOnly has to know whether
      // another one follows.
      auto next = match->NextMatch();
      if (FMatchType == mtLastOnly && next->Success()) {
        match = next;
        continue;
      }
      std::string replacement;
      if (replacing) {
        std::string expanded = expandedOnce;
        if (expandEach) {
          try {
            // Expanded anew for each match, so a variable changed by a script event during the
            // search takes effect from the next match on.
            expanded = ExpandExpression(FReplacementText, true);
          } catch (const std::exception& e) {
            throw Exception(std::string("Could not expand replacement string: ") + e.what());
          }
        }
        // Without Substitute or references the replacement is the same for every match.
        if (FSubstitute || expandEach || !constantReady) {
          replacement = Replacement(match->Value(), pattern, expanded);
          constant = replacement;
          constantReady = true;
        } else {
          replacement = constant;
        }
      }
      if (findScript) {
        if (!KWTextScripts::Run(*this, self, "OnFindText",
                                {{"Count", Variant(FMatchCount)},
                                 {"FoundText", Variant(match->Value())},
                                 {"ReplaceText", Variant(replacement)},
                                 {"Offset", Variant(match->Index() - 1)}}))
          throw Exception("OnFindText failed.");
        // Read back after the event, so the script's ReplaceText overrides the computed
        // replacement. In a plain search the value is read but goes nowhere.
        replacement = KWTextScripts::ParamValue(*this, "OnFindText", "ReplaceText").AsString();
      }
      if (groupScript) {
        auto groups = match->Groups();
        // The event fires once for each group index from 0 up. A null group is reported with empty
        // text, so the index still tells which group it was.
        for (int g = 0; g < groups->Count(); ++g) {
          auto group = groups->At(g);
          if (!KWTextScripts::Run(*this, self, "OnMatchGroup",
                                  {{"Text", Variant(group ? group->Value() : std::string())},
                                   {"MatchIndex", Variant(FMatchCount)},
                                   {"GroupIndex", Variant(g)}}))
            throw Exception("OnMatchGroup failed.");
        }
      }
      if (replacing) {
        // Positions become byte offsets, then the gap since the last match and the replacement are
        // appended. In "one cat two" the match "cat" gives from = 4 and to = 7: "one " is copied,
        // the replacement follows, and copied moves to 7.
        const size_t from = cursor.ByteOf(match->Index());
        const size_t to = cursor.ByteOf(match->Index() + match->Length());
        out.append(text, copied, from - copied);
        out += replacement;
        // One replacement with a wider character turns this off for the rest of the text.
        insertedSevenBit = insertedSevenBit && IsSevenBit(replacement);
        copied = to;
        replaced = true;
      }
      // Asked after the current match is complete. The output is then only partly replaced, and
      // both callers throw on termination instead of writing it.
      if (GetTerminated()) break;
      // The loop condition ends the search after this match, so with mtFirstOnly one text adds at
      // most 1 to the count.
      if (FMatchType == mtFirstOnly) firstOnlyStop = true;
      match = next;
    }
  } catch (const std::exception& e) {
    // Rethrown as EFindReplaceException, which Execute logs without its "An error occurred:" line.
    // This also covers a failed script event or replacement expansion. A blank search string is
    // raised before this block and keeps its own type.
    throw EFindReplaceException(std::string(FMatchRegExpr ? "A syntax error occurred parsing the Regular Expression : "
                                                          : "An internal error occurred parsing the input string : ") +
                                e.what());
  }
  // Adds the rest after the last replaced match. With no match at all copied is still 0, so out
  // becomes an unchanged copy of the text.
  if (replacing) out.append(text, copied, std::string::npos);
  return replaced;
}

void TKWTextFindAction::LogMatchCount(int count) {
  if (count == 0) SendMessage("No matches were found.", TStatusTag::Information);
  else if (count == 1) SendMessage("Found 1 match.", TStatusTag::Information);
  else SendMessage("Found " + std::to_string(count) + " matches.", TStatusTag::Information);
}

// Both limits are inclusive: with the default of 1, tfFailOnLess fails at 0 matches and
// tfFailOnMore fails at 2. A broken rule throws, so a caller that applies the rules before writing
// leaves its target untouched.
void TKWTextFindAction::ApplyCountRules(int count) {
  switch (FTextFindBehaviour) {
    case tfFailOnLess:
      if (count < FFailMatchCount) throw EFindReplaceException("Failing due to insufficient matches.");
      break;
    case tfFailOnMore:
      if (count > FFailOnMoreMatchCount) throw EFindReplaceException("Failing due to too many matches.");
      break;
    case tfPutIntoVar:
      if (!FPutCountIntoVar.empty()) SetVariable(FPutCountIntoVar, Variant(count));
      break;
    case tfDontFail: break;
  }
}

// Writes UTF-8 text to a file in the given encoding. The refusal is the caller's message for an
// existing target that cannot be replaced; a path that does not exist yet skips that check.
void TKWTextFindAction::WriteFile(const std::string& path, const std::string& text, const TEncoding* encoding, bool bom,
                                  bool insertedSevenBit, const std::string& refusal) {
  // The file is replaced by a rename, which needs a writable folder, and never by a folder.
  std::error_code ec;
  if (fs::exists(path, ec)) {
    std::string dir = fs::path(path).parent_path().string();
    // A bare file name has no parent path, so the current folder is tested instead.
    if (dir.empty()) dir = ".";
    if (fs::is_directory(path, ec) || ::access(dir.c_str(), W_OK | X_OK) != 0) throw Exception(refusal);
  }
  try {
    // 7-bit text that gained wider characters goes out as UTF-8: its 7-bit bytes stay as they
    // were and none of the new characters is lost.
    if (encoding == TEncoding::ASCII() && !insertedSevenBit) encoding = TEncoding::UTF8();
    // Text that is its own encoding's bytes goes out as it stands.
    const bool utf8 = encoding == TEncoding::UTF8();
    // A 7-bit file without a BOM that gains an "é" has been switched to UTF-8 by now, so its bytes
    // are written directly. Encodings other than these two need the conversion in SaveToFile, as
    // does 7-bit text that is to carry a BOM.
    if ((encoding == TEncoding::ASCII() && !bom) || (utf8 && !bom)) TFileWriter::SaveBytesToFile(path, text);
    else if (utf8) TFileWriter::SaveBytesToFile(path, std::string(encoding->GetPreamble()) + text);
    else TFileWriter::SaveToFile(path, text, bom, encoding);
  } catch (const std::exception& e) {
    throw Exception("Unable to write to:" + path + "\r\n" + e.what());
  }
}

void TKWTextFindAction::SingleSearch() {
  std::string path;
  TFileText loaded; // a variable's text has no encoding: it is written as UTF-16 LE
  if (FUseVariable) {
    loaded.Decoded = GetVariableAsString(FKWVariable);
  } else {
    try {
      path = ExpandExpression(FSourcePath, true);
    } catch (const std::exception& e) {
      throw Exception(std::string("Could not expand source file path: ") + e.what());
    }
    if (path.empty()) throw Exception("Source file path is blank.");
    loaded = TFileReader::ReadText(path);
  }
  std::string out;
  bool insertedSevenBit = true;
  const bool replaced = SearchText(loaded.Text(), out, false, insertedSevenBit);
  // Encoding and BOM are copied out first, because the loaded text is dropped just below.
  const TEncoding* encoding = loaded.Encoding;
  const bool hadBOM = loaded.HasBOM;
  loaded = TFileText(); // the source's memory goes before the output is written
  // Comes before the rules and the write, so a terminated search changes neither the count
  // variable nor the destination.
  if (GetTerminated()) throw EFindReplaceException("Terminated.");
  LogMatchCount(FMatchCount);
  ApplyCountRules(FMatchCount);
  // The original is rewritten only if something was replaced. Another file or variable is written
  // even without a match and then receives the unchanged text.
  const bool write = FReplacementMode == trOriginalFile ? replaced : FReplacementMode != trNone;
  if (!write) return;
  // An existing BOM is kept; WriteBOM can add one but not remove it.
  const bool bom = hadBOM || FWriteBOM;
  auto toVariable = [&](const std::string& name) {
    SendMessage("Writing replaced data to variable " + name + "...", TStatusTag::Information);
    SetVariable(name, Variant(out));
  };
  auto toFile = [&](const std::string& file) {
    SendMessage("Writing replaced data to file " + file, TStatusTag::Information);
    WriteFile(file, out, encoding, bom, insertedSevenBit, "Unable to delete destination file.");
  };
  switch (FReplacementMode) {
    case trOriginalFile:
      if (FUseVariable) toVariable(FKWVariable);
      else toFile(path);
      break;
    case trDestinationFile: {
      std::string dest;
      try {
        dest = ExpandExpression(FDestinationFile, true);
      } catch (const std::exception& e) {
        throw Exception(std::string("Unable to expand destination file : ") + e.what());
      }
      if (dest.empty()) throw Exception("Output filename is blank.");
      toFile(dest);
      break;
    }
    case trDestinationVariable: toVariable(FDestinationVariable); break;
    case trNone: break;
  }
}

// Searches the files one by one. With FFileSetCountAllMatches the count runs on over all files and
// Execute applies the rules at the end, after files may have been rewritten. Otherwise each file
// is judged by its own count, and a broken rule stops the run before that file is written, while
// files done earlier stay changed.
void TKWTextFindAction::FileSetSearch() {
  std::vector<std::string> files;
  if (!KWFileUtils::FileSetFiles(*this, FFileSetName, true, files))
    throw EFindReplaceException("FileSet " + FFileSetName + " not found.");
  const int total = static_cast<int>(files.size());
  for (int i = 0; i < total; ++i) {
    const std::string& name = files[static_cast<size_t>(i)];
    SendMessage((FReplacementMode != trNone ? "Replacing inside file " : "Searching inside file ") + name + "...",
                TStatusTag::Information);
    const TFileText loaded = TFileReader::ReadText(name);
    std::string out;
    bool insertedSevenBit = true;
    const bool replaced = SearchText(loaded.Text(), out, true, insertedSevenBit);
    if (GetTerminated()) throw EFindReplaceException("Terminated.");
    // Based on the files finished before this one: the third of four has i = 2 and shows 50. An
    // empty set never gets here, so total is not 0.
    const int percent = i * 100 / total;
    if (FFileSetCountAllMatches) {
      SendProgress("Found " + std::to_string(FMatchCount) + " matches in " + std::to_string(i) + " files", percent);
    } else {
      SendProgress("Searched in " + std::to_string(i) + " files", percent);
      LogMatchCount(FMatchCount);
      ApplyCountRules(FMatchCount);
      // Reset so that the next file is judged by its own matches.
      FMatchCount = 0;
    }
    // Files without a replacement are left alone. The other destinations cannot occur here, since
    // Execute refuses them for a file set.
    if (FReplacementMode == trOriginalFile && replaced)
      WriteFile(name, out, loaded.Encoding, loaded.HasBOM || FWriteBOM, insertedSevenBit,
                "File " + name + " could not be overwritten.");
    // Asked again, so that a stop requested during the write ends the run before the next file is
    // opened.
    if (GetTerminated()) throw EFindReplaceException("Terminated.");
  }
  if (FFileSetCountAllMatches) LogMatchCount(FMatchCount);
}

bool TKWTextFindAction::Execute() {
  // Cleared for each run, since SearchText only adds to it.
  FMatchCount = 0;
  auto refuse = [&](const char* text) {
    SendMessage(text, TStatusTag::Error);
    return false;
  };
  // These checks come before any text is loaded, so a refused combination touches no file or
  // variable.
  if (FUseVariable && FUseFileSet) return refuse("Error: Both \"Use Variable\" and \"Use FileSet\" are enabled.");
  if (FUseVariable && FKWVariable.empty()) return refuse("Error: Output variable not set.");
  if (FUseFileSet && FReplacementMode == trDestinationFile)
    return refuse("Error: Action is configured to search across a FileSet but output to a single destination file. "
                  "Invalid combination.");
  if (FUseFileSet && FReplacementMode == trDestinationVariable)
    return refuse("Error: Action is configured to search across a FileSet but output to a single destination "
                  "variable. Invalid combination.");
  try {
    if (!FUseFileSet) {
      SingleSearch();
      const std::string found = "Found " + std::to_string(FMatchCount) + " matches";
      SendProgress(found, 100);
      SendMessage(found, TStatusTag::Success);
    } else {
      FileSetSearch();
      // The total is known only after the last file; counts per file were already judged inside
      // FileSetSearch.
      if (FFileSetCountAllMatches) ApplyCountRules(FMatchCount);
    }
  } catch (const EFindReplaceException& e) {
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  } catch (const Exception& e) {
    SendMessage("An error occurred:", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

} // namespace Orvel
