/*
 * Keeps an ordered list of strings, each with an optional object reference, and converts it to and
 * from name-value pairs, delimited text and lines. Additions go straight to InsertItem on an
 * unsorted list and through AddSorted on a sorted one, where Find supplies the position by binary
 * search. That search relies on FItems being ordered by CompareStrings, so Put and InsertObject
 * throw while FSorted is set, and a changed value is deleted and added again. The text parsers
 * clear the list and then use Add, so sorting and the duplicate rule apply to parsed items too.
 */
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

#include <algorithm>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

TStringList::TStringList(bool sorted, TDuplicates duplicates, bool caseSensitive)
    : FSorted(sorted), FDuplicates(duplicates), FCaseSensitive(caseSensitive) {}

TStringList::TStringList(std::initializer_list<std::string_view> items) {
  for (auto s : items) Add(s);
}

TStringList::~TStringList() = default;

// Throws in every case; callers go on to use the index without a return of their own.
void TStringList::IndexError(int index) const {
  throw EStringListError(Format("List index out of bounds (%d)", {index}));
}

const std::string& TStringList::Get(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return FItems[index].Text;
}

void TStringList::Put(int index, std::string_view s) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index >= Count()) IndexError(index);
  FItems[index].Text = s;
}

TStringList::TObjectRef TStringList::GetObject(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return FItems[index].Object;
}

void TStringList::PutObject(int index, TObjectRef obj) {
  if (index < 0 || index >= Count()) IndexError(index);
  FItems[index].Object = std::move(obj);
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return FCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

// An equal string is handled by FDuplicates: dupIgnore returns the index of the existing item,
// which keeps its own object while obj is dropped; dupError throws; otherwise the new item goes in
// before its equals. Unsorted lists never come here, so they accept duplicates whatever the
// setting.
int TStringList::AddSorted(std::string_view s, TObjectRef obj) {
  int index;
  if (Find(s, index)) {
    if (FDuplicates == TDuplicates::dupIgnore) return index;
    if (FDuplicates == TDuplicates::dupError) throw EStringListError("String list does not allow duplicates");
  }
  InsertItem(index, s, std::move(obj));
  return index;
}

int TStringList::Add(std::string_view s) { return AddObject(s, nullptr); }

int TStringList::AddObject(std::string_view s, TObjectRef obj) {
  if (FSorted) return AddSorted(s, std::move(obj));
  InsertItem(Count(), s, std::move(obj));
  return Count() - 1;
}

void TStringList::AddStrings(const TStringList& other) {
  // Iterates over a copy so that a list can be added to itself: FItems grows, and may reallocate,
  // while the loop runs.
  for (const auto& item : std::vector<TItem>(other.FItems)) AddObject(item.Text, item.Object);
}

// Takes over the items and objects but not the settings of the other list. A sorted target puts
// them in its own order and applies its own duplicate rule.
void TStringList::Assign(const TStringList& other) {
  if (&other == this) return;
  std::vector<TItem> items = other.FItems;
  Clear();
  for (auto& item : items) AddObject(item.Text, item.Object);
}

void TStringList::Insert(int index, std::string_view s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, std::string_view s, TObjectRef obj) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count()) IndexError(index);
  InsertItem(index, s, std::move(obj));
}

void TStringList::InsertItem(int index, std::string_view s, TObjectRef obj) {
  // The string is built before the vector shifts, so s may view an item of this same list. The
  // index is not checked here; callers pass a valid position from 0 to Count().
  FItems.insert(FItems.begin() + index, TItem{std::string(s), std::move(obj)});
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  FItems.erase(FItems.begin() + index);
}

void TStringList::Clear() { FItems.clear(); }

void TStringList::Exchange(int index1, int index2) {
  if (index1 < 0 || index1 >= Count()) IndexError(index1);
  if (index2 < 0 || index2 >= Count()) IndexError(index2);
  std::swap(FItems[index1], FItems[index2]);
}

// newIndex is the item's final position, counted after its removal: moving 0 to 2 in A, B, C, D
// leaves B, C, D and then gives B, C, A, D.
void TStringList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  if (curIndex < 0 || curIndex >= Count()) IndexError(curIndex);
  if (newIndex < 0 || newIndex >= Count()) IndexError(newIndex);
  TItem item = std::move(FItems[curIndex]);
  FItems.erase(FItems.begin() + curIndex);
  FItems.insert(FItems.begin() + newIndex, std::move(item));
}

int TStringList::IndexOf(std::string_view s) const {
  if (FSorted) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(FItems[i].Text, s) == 0) return i;
  return -1;
}

// Scans from the start even on a sorted list, because the order is that of whole strings and not
// of names. The first match wins, and an item without the separator has no name to match.
int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& t = FItems[i].Text;
    auto p = t.find(FNameValueSeparator);
    if (p != std::string::npos && CompareStrings(std::string_view(t).substr(0, p), name) == 0) return i;
  }
  return -1;
}

int TStringList::IndexOfObject(const IInterface* obj) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].Object.get() == obj) return i;
  return -1;
}

// On success index is the position of a match; otherwise it is where the string would be inserted,
// which for an unsorted list is the end.
bool TStringList::Find(std::string_view s, int& index) const {
  if (!FSorted) {
    index = IndexOf(s);
    if (index >= 0) return true;
    index = Count();
    return false;
  }
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(FItems[mid].Text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // hi is already mid - 1, so this ends the loop with index on the match. With dupAccept the
        // search goes on to the left and ends on the first equal item: for b in a, b, b, c it
        // probes 1, then 0, and returns 1.
        if (FDuplicates != TDuplicates::dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

void TStringList::QuickSort(int lo, int hi, const TStringListSortCompare& compare) {
  // Index-based sort so the comparison may look at any item (as custom sorts do).
  std::vector<int> order(hi - lo + 1);
  for (int i = lo; i <= hi; ++i) order[i - lo] = i;
  // Only the indices are sorted, so FItems stays unchanged while compare reads it; the items move
  // once the order is known. Equal items keep their relative order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<TItem> sorted;
  sorted.reserve(order.size());
  for (int i : order) sorted.push_back(std::move(FItems[i]));
  for (int i = lo; i <= hi; ++i) FItems[i] = std::move(sorted[i - lo]);
}

void TStringList::Sort() {
  CustomSort([](const TStringList& list, int a, int b) { return list.CompareStrings(list.FItems[a].Text, list.FItems[b].Text); });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  if (Count() > 1) QuickSort(0, Count() - 1, compare);
}

void TStringList::SetSorted(bool value) {
  if (value == FSorted) return;
  // Sorting comes before the flag is set, since Find trusts the order as soon as FSorted is true.
  // Duplicates already in the list stay.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  // The new flag changes what CompareStrings returns, so the old order may no longer suit the
  // binary search.
  if (FSorted) Sort();
}

std::string TStringList::Names(int index) const {
  const std::string& t = Get(index);
  auto p = t.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : t.substr(0, p);
}

// Splits at the first separator only: with '=' as separator, "a=b=c" has the value "b=c". Without
// a separator the result is empty.
std::string TStringList::ValueFromIndex(int index) const {
  const std::string& t = Get(index);
  auto p = t.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : t.substr(p + 1);
}

void TStringList::SetValueFromIndex(int index, std::string_view value) {
  std::string name = Names(index);
  if (value.empty()) {
    Delete(index);
    return;
  }
  std::string item = name + FNameValueSeparator + std::string(value);
  // Put refuses a sorted list, and the new text may belong elsewhere, so the item can end up at
  // another index. Its object is not carried over to the added item.
  if (FSorted) {
    Delete(index);
    Add(item);
  } else {
    Put(index, item);
  }
}

std::string TStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

// Changes the first item of that name or adds one; an empty value removes it instead, so no
// "name=" item is written here.
void TStringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string item = std::string(name) + FNameValueSeparator + std::string(value);
  if (i < 0) {
    Add(item);
  } else if (FSorted) {
    Delete(i);
    Add(item);
  } else {
    Put(i, item);
  }
}

std::string QuotedStr(std::string_view s, char quote) {
  std::string out;
  out.reserve(s.size() + 2);
  out += quote;
  for (char c : s) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

// Expects pos on the opening quote; otherwise it returns an empty string and leaves pos alone. A
// doubled quote yields one, and pos ends just past the closing quote, or at the end of the text
// when none is found.
std::string ExtractQuotedStr(std::string_view s, size_t& pos, char quote) {
  std::string out;
  if (pos >= s.size() || s[pos] != quote) return out;
  ++pos;
  while (pos < s.size()) {
    if (s[pos] == quote) {
      if (pos + 1 < s.size() && s[pos + 1] == quote) {
        out += quote;
        pos += 2;
        continue;
      }
      ++pos;
      return out;
    }
    out += s[pos++];
  }
  return out;
}

std::string TStringList::DelimitedText() const {
  // A single empty item is written as two quotes, because empty text would be read back as no
  // items at all.
  if (Count() == 1 && FItems[0].Text.empty()) return std::string(2, FQuoteChar);
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    const std::string& t = FItems[i].Text;
    bool quote = false;
    for (char c : t) {
      unsigned char u = static_cast<unsigned char>(c);
      // Blanks and control characters end an unquoted item when the delimiter is not strict, so
      // text holding them must be quoted to be read back whole.
      if (c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && u <= ' ')) {
        quote = true;
        break;
      }
    }
    if (i) out += FDelimiter;
    out += quote ? QuotedStr(t, FQuoteChar) : t;
  }
  return out;
}

void TStringList::SetDelimitedText(std::string_view text) {
  Clear();
  size_t p = 0;
  // The delimiter itself never counts as blank, so a tab can separate items even in non-strict
  // mode. There blanks separate as well: "a b,c" gives a, b and c, while strict mode gives "a b"
  // and c.
  auto isBlank = [&](char c) { return !FStrictDelimiter && static_cast<unsigned char>(c) <= ' ' && c != FDelimiter; };
  while (p < text.size() && isBlank(text[p])) ++p;
  while (p < text.size()) {
    std::string item;
    if (text[p] == FQuoteChar) {
      item = ExtractQuotedStr(text, p, FQuoteChar);
      // Text right after the closing quote belongs to the same item, up to a delimiter.
      while (p < text.size() && text[p] != FDelimiter && !isBlank(text[p])) item += text[p++];
    } else {
      size_t start = p;
      while (p < text.size() && text[p] != FDelimiter && (FStrictDelimiter || static_cast<unsigned char>(text[p]) > ' ')) ++p;
      item.assign(text.substr(start, p - start));
    }
    Add(item);
    while (p < text.size() && isBlank(text[p])) ++p;
    if (p < text.size() && text[p] == FDelimiter) {
      size_t save = ++p;
      while (p < text.size() && isBlank(text[p])) ++p;
      if (p >= text.size() && save <= text.size()) {
        Add(""); // a trailing delimiter ends with an empty item
        break;
      }
    }
  }
}

std::string TStringList::CommaText() const {
  TStringList copy;
  // Copies the items directly instead of adding them, so their order and duplicates stay as they
  // are; the comma settings touch only the copy.
  copy.FItems = FItems;
  copy.FDelimiter = ',';
  copy.FQuoteChar = '"';
  copy.FStrictDelimiter = false;
  return copy.DelimitedText();
}

void TStringList::SetCommaText(std::string_view text) {
  char d = FDelimiter, q = FQuoteChar;
  bool strict = FStrictDelimiter;
  FDelimiter = ',';
  FQuoteChar = '"';
  FStrictDelimiter = false;
  SetDelimitedText(text);
  FDelimiter = d;
  FQuoteChar = q;
  FStrictDelimiter = strict;
}

std::string TStringList::GetTextStr() const {
  std::string out;
  size_t total = 0;
  for (const auto& item : FItems) total += item.Text.size() + FLineBreak.size();
  out.reserve(total);
  for (const auto& item : FItems) {
    out += item.Text;
    out += FLineBreak;
  }
  return out;
}

// Accepts CR, LF and CR LF as line ends, whatever FLineBreak holds. A final line end adds no empty
// item, so "a\r\n\r\nb\r\n" gives a, an empty item and b. An item that itself contains a line
// break comes back from GetTextStr as several.
void TStringList::SetTextStr(std::string_view text) {
  Clear();
  size_t p = 0;
  while (p < text.size()) {
    size_t start = p;
    while (p < text.size() && text[p] != '\r' && text[p] != '\n') ++p;
    Add(text.substr(start, p - start));
    if (p < text.size() && text[p] == '\r') ++p;
    if (p < text.size() && text[p] == '\n') ++p;
  }
}

std::vector<std::string> TStringList::ToVector() const {
  std::vector<std::string> out;
  out.reserve(FItems.size());
  for (const auto& item : FItems) out.push_back(item.Text);
  return out;
}

// Compares the texts exactly and in order, ignoring FCaseSensitive and the attached objects.
bool TStringList::Equals(const TStringList& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].Text != other.FItems[i].Text) return false;
  return true;
}

} // namespace Orvel
