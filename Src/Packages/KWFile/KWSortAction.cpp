/*
 * Sorts or shuffles lines of text and stores the result in a variable. Execute takes the text from
 * a file, from the expanded source text or from the source text as it stands, splits it into
 * lines, orders them by the chosen sort type and joins them again. SortText words the chosen order
 * for both the action's description and the closing log message.
 */
#include "KWSortAction.h"

#include <algorithm>
#include <random>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.NaturalSort.h"
#include "Core/Utils/Orvel.Core.Utils.Windows.h"
#include "KWFileUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWSortAction, b) {
  using C = TKWSortAction;
  KWActionInfo(b, "Sort Text List");
  b.ClassAttr<SerializeAsAttribute>("action.textlist.sort");
  b.Prop("FileName", &C::FFileName);
  b.Prop("UseFile", &C::FUseFile);
  b.Prop("SourceText", &C::FSourceText);
  b.Prop("ExpandVars", &C::FExpandVars);
  b.Prop("SortType", &C::FSortType).Default(stNatural);
  b.Prop("Ascending", &C::FAscending);
  AsVariableName(b.Prop("OutVariable", &C::FOutVariable));
}

TKWSortAction::TKWSortAction() { SetExpandActionLogTitle(false); }
TKWSortAction::~TKWSortAction() = default;

std::string TKWSortAction::SortText() const {
  // Random has to return before the table is used: the table holds three entries, indexed by the
  // enum values 0 to 2, and stRandom is 3. As an example, stASCII with FAscending off gives "in
  // descending ASCII order".
  if (FSortType == stRandom) return "randomly";
  static const char* const kinds[] = {" natural order", " ASCII order", " case sensitive ASCII order"};
  return std::string("in ") + (FAscending ? "ascending" : "descending") + kinds[FSortType];
}

std::string TKWSortAction::GetFormattedDescription() const {
  return "Sort " + (FUseFile ? "file [" + FFileName + "] " : std::string("text list ")) + SortText() +
         ", output to %" + FOutVariable + "%";
}

bool TKWSortAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // This check runs in its own statement, so that a missing file name and a missing variable are
  // both reported in one pass.
  const bool file = KWFileUtils::Require(error, FUseFile && FFileName.empty(), "FileName", "Input file not specified");
  return KWFileUtils::Require(error, FOutVariable.empty(), "Variable", "Output variable not specified") && file;
}

bool TKWSortAction::Execute() {
  if (FOutVariable.empty()) {
    SendMessage("Output variable not set", TStatusTag::Error);
    return false;
  }
  std::string text;
  std::string file;
  if (FUseFile) {
    if (!TryExpandExpression("FileName", FFileName, file, true)) return false;
    text = TFileReader::LoadFromFile(file);
  } else if (FExpandVars) {
    if (!TryExpandExpression("Source Text", FSourceText, text, true)) return false;
  } else {
    text = FSourceText;
  }
  TStringList list;
  list.SetText(text);
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  const std::string count = std::to_string(lines.size());
  SendMessage(FUseFile ? "Loaded text from " + file + ", " + count + " lines found" : "Loaded text, " + count + " lines found",
              TStatusTag::Information);
  if (FSortType == stRandom) {
    // Seeded from the line count and the tick count, so runs at different moments can give
    // different orders.
    std::mt19937 generator(static_cast<uint32_t>(lines.size()) + TWindowsUtils::GetTickCount());
    // Shuffles from the end: each line swaps with one at or before its own position. Three lines
    // take i = 2 and then 1; an empty or single-line list skips the loop.
    for (size_t i = lines.size(); i-- > 1;)
      std::swap(lines[i], lines[std::uniform_int_distribution<size_t>(0, i)(generator)]);
  } else {
    // Three-way comparison: negative when a comes first, zero when the two count as equal.
    auto compare = [this](const std::string& a, const std::string& b) {
      switch (FSortType) {
      case stNatural: return XPSortCompareStrings(a, b);
      case stASCII: return CompareText(a, b);
      default: return a.compare(b);
      }
    };
    // Descending order swaps the operands instead of negating the result, so equal lines still
    // compare false both ways, as std::sort requires. The sort is not stable: lines equal under
    // the chosen comparison may end up in either order.
    std::sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
      return FAscending ? compare(a, b) < 0 : compare(b, a) < 0;
    });
  }
  std::string joined;
  // The separator goes between lines and not after the last, whatever line breaks the input used.
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\r\n" : "") + lines[i];
  SetVariable(FOutVariable, Variant(joined));
  SendMessage("Text sorted " + SortText(), TStatusTag::Success);
  return true;
}

void TKWSortAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  KWFileUtils::AddLines(list, {"FileName=FileName", "UseFile=Use Input File", "SourceText=Source Text",
                           "ExpandVars=Expand Variables", "SortType=Sort Method", "Ascending=Ascending Order",
                           "OutVariable=Variable"});
}

void TKWSortAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  KWFileUtils::AddLines(list, {"FileName=Specify the name of a text file to read",
        "UseFile=Check this option to read from a text file, otherwise enter text to sort in Source Text",
        "SourceText=The text list to sort", "ExpandVars=Check this option to expand variables in the source text",
        "SortType=Choose the sorting algorithm.  Natural sorts like Explorer.",
        "Ascending=Check this to sort in ascending order, otherwise sort in descending order.",
        "OutVariable=Specify the variable to write the resultant sorted text to"});
}

} // namespace Orvel
