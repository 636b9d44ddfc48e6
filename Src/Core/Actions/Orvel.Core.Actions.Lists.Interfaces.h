#pragma once
// Named stacks and queues of a project: text items that actions push and pop while a build runs.
// Parallel branches share a list, so every list guards its items with a lock of its own and a pop
// can wait for an item to arrive.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Classes.InterfacedStringList.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TKWListType, ltQueue, ltStack)

// Raised by Pop and Peek on an empty list and by Insert outside the list.
ORVEL_DECLARE_EXCEPTION(EKWListException, Exception);

inline constexpr const char* KWListObjectCategory = "ListObject";

struct IKWList : virtual IProjectObject {
  ORVEL_INTERFACE(IKWList);
  ~IKWList() override;
  virtual std::string TypeName() = 0;
  virtual std::string GetCategory() = 0;
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void ClearList() = 0;
  virtual int GetCount() = 0;
  virtual TKWListType GetListType() = 0;
  virtual void SetListType(TKWListType value) = 0;
  // Every line of the text, empty ones included, one by one; on a stack the last line ends on top.
  virtual void AddListItems(const std::string& text) = 0;
  // An empty item is ignored.
  virtual void Push(const std::string& item) = 0;
  // Entries that are empty or a bare line break are skipped.
  virtual void Push(const TStringList& items) = 0;
  // Takes the next item, waiting up to `timeoutSeconds` for one to arrive.
  virtual std::string Pop(int timeoutSeconds) = 0;
  virtual std::string Peek() = 0;
  // An empty item is ignored; an index outside 0..Count raises.
  virtual void Insert(const std::string& item, int index) = 0;
  // A copy of the items, the next one first.
  virtual std::shared_ptr<IInterfacedStringList> GetListItems() = 0;
  virtual bool IsEmpty() = 0;
};

// A named queue or stack. Only the name and the type are stored; the items live only while a
// build runs. Index 0 is always the item that Pop and Peek return.
class TKWListObject : public TSerializableObject, public virtual IKWList {
  ORVEL_CLASS(TKWListObject, TSerializableObject)
public:
  TKWListObject();
  ~TKWListObject() override;

  // IProjectObject.
  std::string Get_Category() override { return KWListObjectCategory; }
  std::string Get_Name() override { return GetName(); }
  void Set_Name(const std::string& name) override { SetName(name); }
  void Reset() override { ClearList(); }

  // IKWList.
  std::string TypeName() override { return GetTypeName(); }
  std::string GetCategory() override { return KWListObjectCategory; }
  std::string GetName() override;
  void SetName(const std::string& name) override;
  void ClearList() override;
  int GetCount() override;
  TKWListType GetListType() override { return FListType; }
  void SetListType(TKWListType value) override { FListType = value; }
  void AddListItems(const std::string& text) override;
  void Push(const std::string& item) override;
  void Push(const TStringList& items) override;
  std::string Pop(int timeoutSeconds) override;
  std::string Peek() override;
  void Insert(const std::string& item, int index) override;
  std::shared_ptr<IInterfacedStringList> GetListItems() override;
  bool IsEmpty() override;

  // The kind's type name; list types are registered under it.
  virtual std::string GetTypeName() const { return "BaseList"; }

  // Stored properties.
  std::string StoredName() const;
  TKWListType StoredListType() const { return FListType; }
  void SetStoredListType(TKWListType value) { FListType = value; }

private:
  void AddItemLocked(const std::string& item);

  mutable std::mutex FLock;
  std::condition_variable FItemAdded;
  std::vector<std::string> FItems;
  std::string FName;
  TKWListType FListType = ltQueue;
};

// The list types by their type names (compared without regard to case).
struct IKWListTypeRegistry : virtual IInterface {
  ORVEL_INTERFACE(IKWListTypeRegistry);
  ~IKWListTypeRegistry() override;
  // Adds the class under its type name unless that name is registered.
  virtual void RegisterListClass(const TClassInfo* cls) = 0;
  // The type names, each with nothing as object (the classes are found with FindListClass).
  virtual void GetListTypes(TStringList& list) = 0;
  virtual const TClassInfo* FindListClass(const std::string& typeName) = 0;
};

class TKWListTypeRegistry : public TWeakReferencedObject, public virtual IKWListTypeRegistry {
public:
  void RegisterListClass(const TClassInfo* cls) override;
  void GetListTypes(TStringList& list) override;
  const TClassInfo* FindListClass(const std::string& typeName) override;

private:
  struct TEntry {
    std::string TypeName;
    const TClassInfo* Class;
  };
  std::mutex FLock;
  std::vector<TEntry> FEntries;
};

// The process-wide registry, made on first use.
std::shared_ptr<IKWListTypeRegistry> KWListTypeRegistry();

struct IKWListList : virtual IInterface {
  ORVEL_INTERFACE(IKWListList);
  ~IKWListList() override;
  virtual int GetCount() = 0;
  // EListError outside the list.
  virtual std::shared_ptr<IKWList> GetList(int index) = 0;
  // The first list of that name (compared without regard to case), or nothing.
  virtual std::shared_ptr<IKWList> FindListByName(const std::string& name) = 0;
};

struct IKWListListPrivate : virtual IInterface {
  ORVEL_INTERFACE(IKWListListPrivate);
  ~IKWListListPrivate() override;
  virtual void AddList(const std::shared_ptr<IKWList>& list) = 0;
};

class TKWListList : public TWeakReferencedObject, public virtual IKWListList, public virtual IKWListListPrivate {
public:
  int GetCount() override { return static_cast<int>(FLists.size()); }
  std::shared_ptr<IKWList> GetList(int index) override;
  std::shared_ptr<IKWList> FindListByName(const std::string& name) override;
  void AddList(const std::shared_ptr<IKWList>& list) override { FLists.push_back(list); }

private:
  std::vector<std::shared_ptr<IKWList>> FLists;
};

// Lists the list objects of the project being edited, for a host's editors.
struct IKWListDesignServices : virtual IInterface {
  ORVEL_INTERFACE(IKWListDesignServices);
  ~IKWListDesignServices() override;
  // Every list object, or with a comma-separated filter of type names only those kinds; empty
  // when no project-object design service is installed.
  virtual std::shared_ptr<IKWListList> GetLists(const std::string& typeFilter) = 0;
};

class TKWListDesignServices : public TWeakReferencedObject, public virtual IKWListDesignServices {
public:
  std::shared_ptr<IKWListList> GetLists(const std::string& typeFilter) override;
};

// The process-wide design service, made on first use.
std::shared_ptr<IKWListDesignServices> KWListDesignServices();

} // namespace Orvel

namespace Orvel::Actions::Lists {

// Registers the list class with the list-type registry and the serialization registry.
void RegisterClasses();

} // namespace Orvel::Actions::Lists
