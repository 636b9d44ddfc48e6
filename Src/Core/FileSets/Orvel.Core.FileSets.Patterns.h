#pragma once
// File-set patterns and pattern lists, stored as children of their file set.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

class TKWFileSetPattern : public TSerializableObject, public virtual IKWFileSetPattern {
  ORVEL_CLASS(TKWFileSetPattern, TSerializableObject)
public:
  ~TKWFileSetPattern() override;

  bool GetRecurse() const override { return FRecurse; }
  void SetRecurse(bool value) override { FRecurse = value; }
  std::string GetItem() const override { return FItem; }
  void SetItem(const std::string& value) override { FItem = value; }
  std::string GetComment() const override { return FComment; }
  void SetComment(const std::string& value) override { FComment = value; }
  std::string GetExpandedItem() const override { return FExpandedItem; }
  Variant GetDispatch() override;
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action, bool isInclude) override;
  // Older project files carry DirectoriesOnly: True selects directories, False files.
  bool GetDirectoriesOnly() const override { return FIncludedAttributes == TIncludedAttributes::DirectoriesOnly; }
  void SetDirectoriesOnly(bool value) override {
    FIncludedAttributes = value ? TIncludedAttributes::DirectoriesOnly : TIncludedAttributes::FilesOnly;
  }
  TIncludedAttributes GetIncludedAttributes() const override { return FIncludedAttributes; }
  void SetIncludedAttributes(TIncludedAttributes value) override { FIncludedAttributes = value; }

  // 'Include pattern "*.cpp"': the name messages use, the comment when there is one.
  std::string Label(bool isInclude) const;
  Variant GetAsDispatch() const;

private:
  std::string FItem, FComment, FExpandedItem;
  bool FRecurse = false;
  TIncludedAttributes FIncludedAttributes = TIncludedAttributes::FilesAndDirectories;
};

// An ordered list of patterns, written as its children in order.
class TKWFileSetPatternList : public TSerializableObject, public virtual IKWFileSetPatternList {
  ORVEL_CLASS(TKWFileSetPatternList, TSerializableObject)
public:
  ~TKWFileSetPatternList() override;

  int GetCount() const override { return static_cast<int>(FItems.size()); }
  std::shared_ptr<IKWFileSetPattern> GetFileSetPattern(int index) const override;
  void Clear() override { FItems.clear(); }
  std::shared_ptr<IKWFileSetPattern> AddFileSetPattern() override;
  std::string GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }
  Variant GetDispatch() override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  // For scripts: AddPattern returns the new pattern's automation object; Delete outside the list
  // is ignored; IndexOf is -1 for a value that is not a pattern of the list; GetPattern is Empty
  // outside the list.
  Variant AddPattern();
  void ClearForScripting() { Clear(); }
  void Delete(int index);
  int IndexOf(const Variant& pattern) const;
  Variant GetPattern(int index) const;
  Variant GetAsIDispatch() const;

  const std::vector<std::shared_ptr<IKWFileSetPattern>>& Items() const { return FItems; }

private:
  std::string FName;
  std::vector<std::shared_ptr<IKWFileSetPattern>> FItems;
};

// The object as scripts see it: the scripting service's wrapper that does not own it, or the
// object itself before that service is registered.
Variant FileSetScriptObject(const std::shared_ptr<IInterface>& obj);
// The way back: the native object behind a script object (or the value's own interface).
std::shared_ptr<IInterface> FileSetNativeObject(const Variant& value);

} // namespace Orvel

namespace Orvel::FileSets::Patterns {

// Registers the two stored classes and IKWFileSetPattern / IKWFileSetPatternList (a new instance
// per resolve).
void UnitInitialization();
// The pattern list's script methods AddPattern, Clear, Delete, IndexOf and GetPattern.
void RegisterScriptFunctions();

} // namespace Orvel::FileSets::Patterns
