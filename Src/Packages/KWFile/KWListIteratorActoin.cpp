/*
 * Expands the typed list into items and serves them one at a time to the loop.
 * BeforeFirstIteration rebuilds FItems through ExpandItemList, removes blanks if asked and
 * announces the count; GetCurrentValue then picks the item by the current iteration. The list is
 * expanded as one text before it is split, so a variable that holds several separated values
 * yields several items.
 */
#include "KWListIteratorActoin.h"

#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "KWReadTextFileAction.h"

namespace Orvel {

namespace {

// Stands for a line break inside an item while the text is split at the separator.
constexpr const char* kEscapedBreak = "<@@--!!KWESCAPED!!--@@>";

} // namespace

ORVEL_DEFINE_CLASS(TKWListIterator, b) {
  // Scripts make the next execution start a new loop.
  b.Method("Reset", &TKWListIterator::Reset);
  KWActionInfo(b, "List Iterator");
  b.ClassAttr<SerializeAsAttribute>("action.list.iterator");
  b.Strings("ListOfItems", &TKWListIterator::GetListOfItems);
  b.Prop("ItemCount", &TKWListIterator::GetItemCount);
  b.Prop("ItemIndex", &TKWListIterator::GetItemIndex);
  b.Prop("SkipBlankLines", &TKWListIterator::FSkipBlankLines).Default(true);
  b.Prop("ListSeparator", &TKWListIterator::FListSeparator);
  b.Prop("SeparatorChar", &TKWListIterator::FSeparatorChar);
}

TKWListIterator::~TKWListIterator() = default;

void TKWListIterator::ResetBuildStatus() {
  TKWBaseIterator::ResetBuildStatus();
  Reset();
}

bool TKWListIterator::BeforeFirstIteration() {
  TKWBaseIterator::BeforeFirstIteration();
  SendMessage("Setting items...", TStatusTag::Information);
  FItems.clear();
  try {
    // A plain false becomes an exception here so that the handler below reports both kinds of
    // failure as an EIteratorException.
    if (!ExpandItemList()) throw Exception("Failed to expand list of items.");
  } catch (const std::exception& e) {
    throw EIteratorException(std::string("Error while searching for items : ") + e.what());
  }
  if (FSkipBlankLines) RemoveBlankLines();
  SendMessage("Found " + std::to_string(FItems.size()) + " Items", TStatusTag::Information);
  // Has to follow the removal of blanks, or the loop would run past the last item.
  SetIterationCount(static_cast<int>(FItems.size()));
  return true;
}

bool TKWListIterator::ExpandItemList() {
  std::string written, text;
  for (int i = 0; i < FListOfItems.Count(); ++i) written += FListOfItems[i] + "\r\n";
  if (!TryExpandExpression("Item List", written, text, false)) return false;
  // Takes off the break that the loop above added after the last line, so it does not count as a
  // blank entry.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  if (FListSeparator != lsCRLF) {
    // The separator is about to become a line break, so breaks already in the text are hidden
    // first and restored after the split. With tabs, "a\r\nb\tc" gives two items, "a\r\nb" and
    // "c".
    text = FastReplace(text, "\r\n", kEscapedBreak, true);
    if (FListSeparator == lsTab) {
      text = FastReplace(text, "\t", "\r\n", true);
    } else {
      std::string sep;
      if (!TryExpandExpression("Custom Separator", FSeparatorChar, sep, true)) return false;
      text = FastReplace(text, sep, "\r\n", true);
    }
  }
  if (FSkipBlankLines) {
    text = FastReplace(text, "\r\n\r\n", "\r\n", true);
    if (text.rfind("\r\n", 0) == 0) text.erase(0, 2);
  }
  FItems = KWTextFiles::SplitLines(text);
  if (FListSeparator != lsCRLF)
    for (auto& item : FItems) item = FastReplace(item, kEscapedBreak, "\r\n", true);
  return true;
}

void TKWListIterator::RemoveBlankLines() {
  // Only items of length zero go; an item of spaces stays.
  FItems.erase(std::remove(FItems.begin(), FItems.end(), std::string()), FItems.end());
}

Variant TKWListIterator::GetCurrentValue() {
  // Iterations count from 1 and items from 0. Before the first iteration the index is -1 and the
  // value is an empty string.
  const int index = GetCurrentIteration() - 1;
  if (index < 0 || index >= static_cast<int>(FItems.size())) return Variant(std::string());
  return Variant(FItems[static_cast<size_t>(index)]);
}

void TKWListIterator::GetHiddenProperties(TStringList& list) const {
  TKWBaseIterator::GetHiddenProperties(list);
  list.Add("ItemIndex");
  list.Add("ItemCount");
}

void TKWListIterator::GetPropertyAlias(TStringList& list) const {
  TKWBaseIterator::GetPropertyAlias(list);
  for (const char* line : {"ListOfItems=Item List", "SkipBlankLines=Skip blank lines", "ListSeparator=Separator",
                           "SeparatorChar=Custom separator"})
    list.Add(line);
}

void TKWListIterator::GetPropertyHelp(TStringList& list) const {
  TKWBaseIterator::GetPropertyHelp(list);
  for (const char* line : {"ListOfItems=The list of items to iterate over",
                           "SkipBlankLines=Blank items will be skipped if this option is checked",
                           "ListSeparator=The character that separates each item in the list",
                           "SeparatorChar=The character that separates each item in the list if Separator property is set to IsCharacter"})
    list.Add(line);
}

} // namespace Orvel
