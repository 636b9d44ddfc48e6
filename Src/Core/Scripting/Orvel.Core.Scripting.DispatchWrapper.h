#pragma once
// The dispatch objects of the script bridge: wrappers that show a reflectable native object (or a
// class, for constructors and class methods) to scripts through the automation layer.
#include <memory>
#include <string>
#include <unordered_map>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Data.h"
#include "Core/Utils/Orvel.Core.Classes.Base.h"

namespace Orvel {

// Gets from a bridge wrapper back to the native object it shows.
struct IDispatchWrapper : virtual IInterface {
  ORVEL_INTERFACE(IDispatchWrapper);
  ~IDispatchWrapper() override;
  // The object shown (for a wrapper class the wrapper itself); nothing for a class-level wrapper.
  virtual std::shared_ptr<TObject> GetObject() = 0;
};

class TDispatchWrapper : public TInterfacedErrorObject, public virtual IDispatch, public virtual IDispatchWrapper {
  ORVEL_CLASS(TDispatchWrapper, TObject)
public:
  TDispatchWrapper();
  // A wrapper of `source` (a class-level wrapper when isClass: `source` then names only the
  // class) showing the members of `members`.
  TDispatchWrapper(const TInstanceRef& source, TMemberListPtr members, bool isClass);
  ~TDispatchWrapper() override;

  // No type information: GetTypeInfoCount and GetTypeInfo answer E_NOTIMPL (IDispatch's own).
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override;
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) override;
  TDispMemberKind GetMemberKind(TDispID id) override;
  std::shared_ptr<TObject> GetObject() override;

  // What the wrapper shows: its class record (the class itself for class-level wrappers).
  const TClassInfo* SourceClass() const { return FSource.Class; }
  bool OwnsObject() const { return FOwnsObject; }

protected:
  // Keeps the source and the member list with its identifiers.
  void Setup(const TInstanceRef& source, TMemberListPtr members, bool isClass);
  virtual HRESULT InvokeMethodOrGet(TDispID id, Variant& result, std::vector<Variant>& args);
  virtual HRESULT InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs);
  static bool IsValidDispID(TDispID id) { return id >= 0; }
  Variant ExecuteMethod(const TMemberData& member, std::vector<Variant>& args);
  Variant ExecuteScriptMethod(const TMemberData& member, std::vector<Variant>& args);
  // The instance properties and methods work on (the shown object, or the wrapper itself).
  TObject* SourceObject() const { return FSource.Object; }
  // What keeps an object inside the source alive: the source's owner, or the wrapper.
  std::shared_ptr<void> SourceOwner();

  TInstanceRef FSource;  // the owner in FSource is empty when the wrapper shows itself
  bool FIsClass = false;
  bool FOwnsObject = false;

private:
  TMemberListPtr FMembers; // keeps the records shown alive
  const TDispatchTable* FTable = nullptr;
};

// A wrapper whose visible members are those of its own class. The registry makes wrapper classes
// with their class factory and then calls CreateWrapper.
class TBaseWrapper : public TDispatchWrapper {
  ORVEL_CLASS(TBaseWrapper, TDispatchWrapper)
public:
  ~TBaseWrapper() override;
  // Collects the members of the wrapper's own class with the filter and shows the wrapper itself;
  // the wrapped instance is held (through its owner) as long as the wrapper lives. A subclass that
  // wraps a native object takes what it needs of it first.
  virtual void CreateWrapper(const TInstanceRef& instance, const TMemberListFilter& filter, bool ownsObject);
  const TInstanceRef& Wrapped() const { return FWrapped; }

private:
  TInstanceRef FWrapped;
};

// Base of global script objects: their public methods become global functions of every script;
// none of the base classes' members are shown. Made through the class's factory (no arguments):
// Init runs CreateGlobalWrapper, so a subclass with an Init of its own calls this one first.
class TGlobalWrapper : public TBaseWrapper {
  ORVEL_CLASS(TGlobalWrapper, TBaseWrapper)
public:
  ~TGlobalWrapper() override;
  void Init() { CreateGlobalWrapper(); }
  void CreateGlobalWrapper();
};

} // namespace Orvel
