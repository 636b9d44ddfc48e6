/*
 * Implements the patterns of a file set and the ordered list that holds them, for native code,
 * storage and scripts alike. Scripts get wrapped objects: FileSetScriptObject wraps on the way out
 * and FileSetNativeObject unwraps on the way back in, and both still work when no scripting
 * service is registered. A pattern keeps its text as entered beside an expanded text, which
 * Prepare fills and the file set's scan reads.
 */
#include "Core/FileSets/Orvel.Core.FileSets.Patterns.h"

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

Variant FileSetScriptObject(const std::shared_ptr<IInterface>& obj) {
  Variant result;
  // A null object gives an empty variant.
  if (!obj) return result;
  // Before the scripting service is up (tools, tests) the object itself is its automation object.
  if (!TCoreIoCRegister::IsRegistered<ICoreScriptingService>()) return Variant(obj);
  CoreScriptingService()->WrapObject(obj, false, result);
  return result;
}

// The reverse of FileSetScriptObject. It returns null for a value that is not an interface, so
// callers must check the result.
std::shared_ptr<IInterface> FileSetNativeObject(const Variant& value) {
  if (!value.Deref().IsInterface()) return nullptr;
  // When the service finds no native object behind the value, the interface in the variant is
  // returned itself.
  if (TCoreIoCRegister::IsRegistered<ICoreScriptingService>())
    if (auto obj = std::dynamic_pointer_cast<IInterface>(CoreScriptingService()->ObjectFromVar(value))) return obj;
  return value.Deref().AsInterface();
}

// ---- Pattern -----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetPattern, b) {
  using T = TKWFileSetPattern;
  b.ClassAttr<SerializeAsAttribute>("fileset.pattern");
  b.Prop("Item", &T::GetItem, &T::SetItem);
  b.Prop("Comment", &T::GetComment, &T::SetComment);
  b.Prop("Recurse", &T::GetRecurse, &T::SetRecurse).Default(false);
  b.Prop("AsDispatch", &T::GetAsDispatch);
  // Read from older files only; IncludedAttributes carries the value now.
  b.Prop("DirectoriesOnly", &T::GetDirectoriesOnly, &T::SetDirectoriesOnly).Stored(false);
  b.Prop("IncludedAttributes", &T::GetIncludedAttributes, &T::SetIncludedAttributes)
      .Default(TIncludedAttributes::FilesAndDirectories);
}

TKWFileSetPattern::~TKWFileSetPattern() = default;

Variant TKWFileSetPattern::GetDispatch() { return FileSetScriptObject(SharedAs<IInterface>()); }

Variant TKWFileSetPattern::GetAsDispatch() const { return const_cast<TKWFileSetPattern*>(this)->GetDispatch(); }

// The comment takes precedence over the pattern text: Item "*.txt" with Comment "Docs" gives
// Include pattern "Docs", and without a comment Include pattern "*.txt".
std::string TKWFileSetPattern::Label(bool isInclude) const {
  return std::string(isInclude ? "Include" : "Exclude") + " pattern \"" + (FComment.empty() ? FItem : FComment) + "\"";
}

// Sets the text that the scan uses. Without an action the item is taken literally and even an
// empty one is accepted; with an action an empty result is an error. The isInclude flag affects
// only the label used in messages.
bool TKWFileSetPattern::Prepare(const std::shared_ptr<IKWActionInternal>& action, bool isInclude) {
  if (!action) {
    FExpandedItem = FItem;
    return true;
  }
  const std::string label = Label(isInclude);
  // Cleared first, so the text of an earlier call is gone before a new expansion is tried.
  FExpandedItem.clear();
  if (!action->TryExpandExpression(label, FItem, FExpandedItem, true)) return false;
  // A pattern of blanks only would select everything (an include) or nothing useful (an
  // exclude): it is as empty as an empty one.
  if (Trim(FExpandedItem).empty()) {
    action->SendMessage(label + " is empty", TStatusTag::Error);
    return false;
  }
  return true;
}

// ---- Pattern list ------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetPatternList, b) {
  using T = TKWFileSetPatternList;
  b.ClassAttr<SerializeAsAttribute>("fileset.patternlist");
  b.Prop("AsIDispatch", &T::GetAsIDispatch);
  b.Prop("Name", &T::GetName, &T::SetName);
  b.Prop("Count", &T::GetCount);
  b.Method("AddPattern", &T::AddPattern).Public();
  // Scripts call this method Clear, while the C++ method behind it is ClearForScripting.
  b.Method("Clear", &T::ClearForScripting).Public();
  b.Method("Delete", &T::Delete).Params({"AIndex"}).Public();
  b.Method("IndexOf", &T::IndexOf).Params({"APattern"}).Public();
  b.Method("GetPattern", &T::GetPattern).Params({"AIndex"}).Public();
}

TKWFileSetPatternList::~TKWFileSetPatternList() = default;

// Gives null outside the list instead of throwing; GetPattern turns that into an empty variant for
// scripts.
std::shared_ptr<IKWFileSetPattern> TKWFileSetPatternList::GetFileSetPattern(int index) const {
  return index >= 0 && index < GetCount() ? FItems[static_cast<size_t>(index)] : nullptr;
}

// The new pattern is in the list before the caller fills it in, so its text is still to be set
// through the returned pointer.
std::shared_ptr<IKWFileSetPattern> TKWFileSetPatternList::AddFileSetPattern() {
  std::shared_ptr<IKWFileSetPattern> pattern = TCoreIoCRegister::IsRegistered<IKWFileSetPattern>()
                                                   ? TCoreIoC::Resolve<IKWFileSetPattern>()
                                                   : std::shared_ptr<IKWFileSetPattern>(MakeObject<TKWFileSetPattern>());
  FItems.push_back(pattern);
  return pattern;
}

Variant TKWFileSetPatternList::GetDispatch() { return FileSetScriptObject(SharedAs<IInterface>()); }

Variant TKWFileSetPatternList::GetAsIDispatch() const { return const_cast<TKWFileSetPatternList*>(this)->GetDispatch(); }

void TKWFileSetPatternList::GetChildren(const TSerializeChildProc& proc) {
  // Patterns that are not serializable are skipped, so they are missing from stored files and from
  // copies.
  for (const auto& p : FItems)
    if (auto s = std::dynamic_pointer_cast<ISerializable>(p)) proc(s);
}

void TKWFileSetPatternList::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  // Takes the object it is given, unlike AddFileSetPattern, which creates one. Children appear in
  // the order they are read, which keeps the stored order.
  if (auto p = std::dynamic_pointer_cast<IKWFileSetPattern>(child)) FItems.push_back(p);
  else TSerializableObject::AddChildObject(child);
}

Variant TKWFileSetPatternList::AddPattern() { return AddFileSetPattern()->GetDispatch(); }

// An index outside the list is ignored. Later patterns move up by one: after Delete(0) the former
// index 1 is 0, so a loop that deletes several should run from the end.
void TKWFileSetPatternList::Delete(int index) {
  if (index >= 0 && index < GetCount()) FItems.erase(FItems.begin() + index);
}

// Looks for the same object, not the same text: a different pattern with an equal Item gives -1.
// The script value has to be unwrapped first, because the list stores native pointers.
int TKWFileSetPatternList::IndexOf(const Variant& pattern) const {
  auto p = std::dynamic_pointer_cast<IKWFileSetPattern>(FileSetNativeObject(pattern));
  if (!p) return -1;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == p) return static_cast<int>(i);
  return -1;
}

Variant TKWFileSetPatternList::GetPattern(int index) const {
  auto p = GetFileSetPattern(index);
  return p ? p->GetDispatch() : Variant();
}

} // namespace Orvel

namespace Orvel::FileSets::Patterns {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.FileSets.Patterns.UnitInitialization");
  // Stored files name these classes as "fileset.pattern" and "fileset.patternlist"; registering
  // both lets the serialization registry know them.
  TSerializationRegistry::RegisterClasses({&TKWFileSetPattern::StaticClassInfo(), &TKWFileSetPatternList::StaticClassInfo()});
  // Each type is checked on its own, so one can be replaced beforehand while the other gets its
  // default. Both are factories, giving a new object per resolve.
  if (!TCoreIoCRegister::IsRegistered<IKWFileSetPattern>())
    TCoreIoCRegister::RegisterType<IKWFileSetPattern>([] { return MakeObject<TKWFileSetPattern>(); });
  if (!TCoreIoCRegister::IsRegistered<IKWFileSetPatternList>())
    TCoreIoCRegister::RegisterType<IKWFileSetPatternList>([] { return MakeObject<TKWFileSetPatternList>(); });
}

void RegisterScriptFunctions() {
  TStartupTrace::Record("Orvel.Core.FileSets.Patterns.RegisterScriptFunctions");
  // Nothing to register with once the container has been emptied (after a shut-down).
  if (!TCoreIoCRegister::IsRegistered<ICoreScriptingService>()) return;
  auto scripting = CoreScriptingService();
  // These names must match the methods declared in the class definition of TKWFileSetPatternList,
  // so a method renamed there has to be renamed here too.
  for (const char* name : {"AddPattern", "Clear", "Delete", "IndexOf", "GetPattern"})
    scripting->RegisterMethod(&TKWFileSetPatternList::StaticClassInfo(), name, "");
}

} // namespace Orvel::FileSets::Patterns
