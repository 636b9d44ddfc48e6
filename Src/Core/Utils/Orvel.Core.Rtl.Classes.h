#pragma once
// TStringList: the one string list of the engine. Sorted and duplicates modes, case sensitivity,
// Name=Value pairs, CommaText and delimited text, an object per item. Text has the platform
// behaviour: every line followed by CR LF on reading, and a final line break ignored on setting.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
using TStringListSortCompare = std::function<int(const TStringList& list, int index1, int index2)>;

class TStringList {
public:
  using TObjectRef = std::shared_ptr<IInterface>;

  TStringList() = default;
  explicit TStringList(bool sorted, TDuplicates duplicates = TDuplicates::dupIgnore, bool caseSensitive = false);
  TStringList(std::initializer_list<std::string_view> items);
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;
  TStringList(TStringList&&) = default;
  TStringList& operator=(TStringList&&) = default;
  virtual ~TStringList();

  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  // EStringListError "List index out of bounds (%d)" outside 0..Count-1.
  const std::string& Get(int index) const;
  const std::string& operator[](int index) const { return Get(index); }
  // Replacing an item of a sorted list raises "Operation not allowed on sorted list".
  void Put(int index, std::string_view s);
  TObjectRef GetObject(int index) const;
  template <class T>
  std::shared_ptr<T> GetObjectAs(int index) const { return std::dynamic_pointer_cast<T>(GetObject(index)); }
  void PutObject(int index, TObjectRef obj);

  // In a sorted list the item goes to its place; a duplicate is ignored (returning the index of
  // the existing item) or raises "String list does not allow duplicates", as Duplicates says.
  int Add(std::string_view s);
  int AddObject(std::string_view s, TObjectRef obj);
  void AddStrings(const TStringList& other);
  void Assign(const TStringList& other); // items and objects; the settings of this list stay
  void Insert(int index, std::string_view s);
  void InsertObject(int index, std::string_view s, TObjectRef obj);
  void Delete(int index);
  void Clear();
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);

  int IndexOf(std::string_view s) const;
  int IndexOfName(std::string_view name) const;
  int IndexOfObject(const IInterface* obj) const;
  // Binary search of a sorted list (a linear search otherwise); true when found, with the
  // index of the item or of the place it would go.
  bool Find(std::string_view s, int& index) const;
  bool Contains(std::string_view s) const { return IndexOf(s) >= 0; }

  void Sort();
  void CustomSort(const TStringListSortCompare& compare);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);

  // Name=Value access. Setting an empty value removes the entry; setting a missing name adds it.
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  void SetValueFromIndex(int index, std::string_view value);
  std::string Values(std::string_view name) const;
  void SetValue(std::string_view name, std::string_view value);
  char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char c) { FNameValueSeparator = c; }

  // Delimited text: items quoted with QuoteChar when they hold blanks, the delimiter or quotes.
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char c) { FDelimiter = c; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char c) { FQuoteChar = c; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool v) { FStrictDelimiter = v; }
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);
  std::string CommaText() const;
  void SetCommaText(std::string_view text);

  const std::string& LineBreak() const { return FLineBreak; }
  void SetLineBreak(std::string_view lb) { FLineBreak = lb; }
  std::string Text() const { return GetTextStr(); }
  void SetText(std::string_view text) { SetTextStr(text); }

  std::vector<std::string> ToVector() const;
  bool Equals(const TStringList& other) const; // same items in the same order

  // Item comparison used by sorting and searching; CaseSensitive decides (ASCII folding).
  virtual int CompareStrings(std::string_view a, std::string_view b) const;

protected:
  virtual std::string GetTextStr() const;
  virtual void SetTextStr(std::string_view text);
  void InsertItem(int index, std::string_view s, TObjectRef obj);
  [[noreturn]] void IndexError(int index) const;

private:
  struct TItem {
    std::string Text;
    TObjectRef Object;
  };
  void QuickSort(int lo, int hi, const TStringListSortCompare& compare);
  int AddSorted(std::string_view s, TObjectRef obj);

  std::vector<TItem> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
  bool FCaseSensitive = false;
  char FNameValueSeparator = '=';
  char FDelimiter = ',';
  char FQuoteChar = '"';
  bool FStrictDelimiter = false;
  std::string FLineBreak = "\r\n";
};

using TStrings = TStringList;

// The platform's AnsiQuotedStr / AnsiExtractQuotedStr.
std::string QuotedStr(std::string_view s, char quote = '\'');
// Reads a quoted text starting at `pos` (which must hold the quote), doubling-aware; `pos` moves
// past the closing quote. Without a closing quote the rest of the text is taken.
std::string ExtractQuotedStr(std::string_view s, size_t& pos, char quote);

} // namespace Orvel
