/*
 * Picks one entry, the first, the last or one by index, out of a text split at a chosen separator,
 * and stores it in a variable. Execute takes the text from a file or from the action itself,
 * expands variables if asked, then counts separators and cuts out the wanted piece. Each failure
 * is logged and returns false before the variable is set. The remaining methods describe the
 * action, check its settings and supply the display names and help for its properties.
 */
#include "KWTextGetLineAction.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWTextGetLineAction, b) {
  KWActionInfo(b, "Get Text At Index");
  b.ClassAttr<SerializeAsAttribute>("action.textlist.getline");
  b.Prop("FileName", &TKWTextGetLineAction::FFileName);
  b.Prop("UseFile", &TKWTextGetLineAction::FUseFile);
  b.Prop("SourceText", &TKWTextGetLineAction::FSourceText);
  b.Prop("LineToGet", &TKWTextGetLineAction::FLineToGet);
  b.Prop("LineIndex", &TKWTextGetLineAction::FLineIndex);
  // The property names given here are the keys used in the alias and help lists below, so a
  // renamed property has to be changed there too.
  b.Prop("ExpandVars", &TKWTextGetLineAction::FExpandVars).Default(true);
  AsVariableName(b.Prop("OutVariable", &TKWTextGetLineAction::FOutVariable));
  b.Prop("LineSepType", &TKWTextGetLineAction::FLineSepType);
  b.Char("CustomLineSepChar", &TKWTextGetLineAction::FCustomLineSepChar);
}

// The log title names a variable between percent signs, which is no reference to expand.
TKWTextGetLineAction::TKWTextGetLineAction() { SetExpandActionLogTitle(false); }
TKWTextGetLineAction::~TKWTextGetLineAction() = default;

std::string TKWTextGetLineAction::PositionText() const {
  switch (FLineToGet) {
    case tlFirst: return "First";
    case tlIndex: return "Index " + std::to_string(FLineIndex);
    case tlLast: return "Last";
  }
  // Reached only by a value outside the enum, which then shows as empty brackets in the
  // description and log.
  return {};
}

std::string TKWTextGetLineAction::GetFormattedDescription() const {
  return "Get [" + PositionText() + "] from [" + (FUseFile ? FFileName : std::string("text list")) + "], output to [%" +
         FOutVariable + "%]";
}

bool TKWTextGetLineAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  // A missing file name matters only when reading from a file. Both checks run before returning,
  // so one pass can report both errors.
  if (FUseFile && FFileName.empty()) {
    error->AddError("FileName", "Input file not specified");
    ok = false;
  }
  if (FOutVariable.empty()) {
    error->AddError("Variable", "Output variable not specified");
    ok = false;
  }
  return ok;
}

void TKWTextGetLineAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  // Each entry is a property name, an equals sign and the text to show, added after those of the
  // base class.
  for (const char* line : {"FileName=Filename", "UseFile=Use Input File", "SourceText=Source Text", "ExpandVars=Expand Variables",
                           "OutVariable=Variable", "LineToGet=Line To Get", "LineIndex=Line Index",
                           "LineSepType=Seperator Type", "CustomLineSepChar=Custom Seperator Char"})
    list.Add(line);
}

void TKWTextGetLineAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"FileName=Specify the name of a text file to read",
        "UseFile=Check this option to read from a text file, otherwise enter text to sort in Source Text",
        "SourceText=The text list to sort", "ExpandVars=Check this option to expand variables in the source text",
        "OutVariable=Specify the variable to write the resultant sorted text to",
        "LineToGet=The line type of return. Allows for getting the first, last or a specific index line.",
        "LineIndex=The index line to return if index line type is choosen.",
        "LineSepType=The type of seperator to use to determine a line has been counted in the list.",
        "CustomLineSepChar=The custom seperator character to use to determine a line has been counted."})
    list.Add(line);
}

bool TKWTextGetLineAction::Execute() {
  if (FOutVariable.empty()) {
    SendMessage("Output variable not set", TStatusTag::Error);
    return false;
  }
  std::string sep;
  switch (FLineSepType) {
    case tlsCRLF: sep = "\r\n"; break;
    case tlsCR: sep = "\r"; break;
    case tlsLF: sep = "\n"; break;
    case tlsTab: sep = "\t"; break;
    case tlsCustom: sep = std::string(1, FCustomLineSepChar); break;
  }
  std::string text;
  if (FUseFile) {
    std::string path;
    if (!TryExpandExpression("FileName", FFileName, path, true)) return false;
    // A failed load is turned into a logged error and a false result, so the exception does not
    // leave Execute.
    try {
      text = TFileReader::LoadFromFile(path);
    } catch (const std::exception& e) {
      SendMessage("Unable to load [" + path + "]. Error that occurred [" + e.what() + "]", TStatusTag::Error);
      return false;
    }
    SendMessage("Loaded text from [" + path + "].", TStatusTag::Information);
  } else {
    text = FSourceText;
    SendMessage("Loaded text.", TStatusTag::Information);
  }
  // Tests the text before expansion. Text that becomes empty through expansion passes here and
  // fails further down, where the line found is empty.
  if (text.empty()) {
    SendMessage("Unable to read line [" + PositionText() + "]. No text was provided.", TStatusTag::Error);
    return false;
  }
  if (FExpandVars) {
    std::string expanded;
    // Expansion comes before the split and covers file content too, so separators inside a
    // variable's value also divide the text.
    if (!TryExpandExpression("Source Text", text, expanded, true)) return false;
    text = expanded;
  }
  // Ends the text with a separator so that the number of separators equals the number of lines.
  // With a comma, "a,b" becomes "a,b," and counts 2; "a,b," stays as it is and also counts 2, so a
  // closing separator adds no empty last line.
  if (text.size() < sep.size() || !SameText(text.substr(text.size() - sep.size()), sep)) text += sep;
  size_t separators = 0;
  for (size_t p = text.find(sep); p != std::string::npos; p = text.find(sep, p + sep.size())) ++separators;
  // The position is zero-based: index 0 is the first line, and with 2 separators the last is 1.
  const long k = FLineToGet == tlFirst ? 0 : FLineToGet == tlIndex ? FLineIndex : static_cast<long>(separators) - 1;
  std::string line;
  // A negative index or one past the end skips this block and leaves the line empty, which is
  // reported as a failure below.
  if (k >= 0 && static_cast<size_t>(k) < separators) {
    size_t start = 0;
    // Steps past k separators. As k is below their number, each find succeeds. In "a,b," with k =
    // 1, start moves to 2, the next comma is at 3, and the line is "b".
    for (long i = 0; i < k; ++i) start = text.find(sep, start) + sep.size();
    line = text.substr(start, text.find(sep, start) - start);
  }
  // An index out of range and a line with nothing in it end alike: index 1 of "a,,b" fails too.
  if (line.empty()) {
    SendMessage("Not text was found at index [" + std::to_string(k) + "]", TStatusTag::Error);
    return false;
  }
  SetVariable(FOutVariable, Variant(line));
  SendMessage("Text at [" + PositionText() + "] position is [" + line + "]", TStatusTag::Success);
  return true;
}

} // namespace Orvel
