#pragma once
// File-set patterns and pattern lists.
#include <string>
#include <vector>

#include "Core/Actions/FileSets/Orvel.Core.FileSets.Interfaces.h"

namespace Orvel {

struct TKWFileSetPattern {
  std::string Item;
  std::string Comment;
  bool Recurse = false;
  TIncludedAttributes IncludedAttributes = TIncludedAttributes::FilesAndDirectories;
  std::string ExpandedItem;  // set by Prepare

  // Older project files carry DirectoriesOnly: True selects directories, False files.
  bool GetDirectoriesOnly() const { return IncludedAttributes == TIncludedAttributes::DirectoriesOnly; }
  void SetDirectoriesOnly(bool value) {
    IncludedAttributes = value ? TIncludedAttributes::DirectoriesOnly : TIncludedAttributes::FilesOnly;
  }
  // 'Include pattern "*.cpp"': the name messages use, the comment when there is one.
  std::string Label(bool isInclude) const {
    return std::string(isInclude ? "Include" : "Exclude") + " pattern \"" + (Comment.empty() ? Item : Comment) + "\"";
  }
};

// An ordered list of patterns; Delete outside the list is ignored.
class TKWFileSetPatternList {
public:
  explicit TKWFileSetPatternList(std::string name = {}) : FName(std::move(name)) {}
  const std::string& GetName() const { return FName; }
  void SetName(const std::string& name) { FName = name; }
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TKWFileSetPattern& AddFileSetPattern() { return FItems.emplace_back(); }
  void push_back(TKWFileSetPattern p) { FItems.push_back(std::move(p)); }
  void pop_back() { FItems.pop_back(); }
  void Clear() { FItems.clear(); }
  void Delete(int index) {
    if (index >= 0 && index < GetCount()) FItems.erase(FItems.begin() + index);
  }
  TKWFileSetPattern* GetPattern(int index) { return index >= 0 && index < GetCount() ? &FItems[size_t(index)] : nullptr; }
  int IndexOf(const TKWFileSetPattern* p) const {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (&FItems[i] == p) return static_cast<int>(i);
    return -1;
  }
  auto begin() { return FItems.begin(); }
  auto end() { return FItems.end(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::string FName;
  std::vector<TKWFileSetPattern> FItems;
};

} // namespace Orvel

namespace Orvel::FileSets::Patterns {

void UnitInitialization();
void RegisterScriptFunctions();

} // namespace Orvel::FileSets::Patterns
