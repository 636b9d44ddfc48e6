#pragma once
// The scripting service: the one door through which the engine's units and packages register what
// scripts may see, and turn native objects into script values and back. It is a facade over the
// dispatch bridge's stores.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

struct ICoreScriptingService : virtual IInterface {
  ORVEL_INTERFACE(ICoreScriptingService);
  ~ICoreScriptingService() override;
  // 1. The object's own IDispatch when it implements one, else its bridge wrapper; as VT_DISPATCH
  // (Empty for no object).
  virtual Variant GetDispatchWrapper(const std::shared_ptr<TObject>& instance, bool ownsObject) = 0;
  // 2. Always a bridge wrapper.
  virtual Variant GetDispatchWrapper2(const std::shared_ptr<TObject>& instance, bool ownsObject) = 0;
  // 3. Always a bridge wrapper whose plain form also shows public methods.
  virtual Variant GetDispatchWrapper3(const std::shared_ptr<TObject>& instance, bool ownsObject) = 0;
  // 4. The native object behind a bridge wrapper; nothing for Null, Empty or a foreign dispatch
  // object; EVariantTypeCastError for a value that holds no interface.
  virtual std::shared_ptr<TObject> ObjectFromVar(const Variant& value) = 0;
  // 5. A second registration of the name replaces the value.
  virtual void RegisterConstant(const std::string& name, const Variant& value) = 0;
  // 6. One VT_I4 constant per enumerator, its ordinal.
  virtual void RegisterEnumConstants(const TEnumInfo& enumeration) = 0;
  // 7. One VT_I4 constant per enumerator, 1 shl (ordinal mod 32).
  virtual void RegisterSetConstants(const TEnumInfo& enumeration) = 0;
  // 8-10. A method of the class callable by scripts under the alias (the name when empty); a
  // script procedure / function receives the script's argument array as it is. The first
  // registration of a key wins. Raise "No RTTI for class " / "No RTTI for method : ".
  virtual void RegisterMethod(const TClassInfo* cls, const std::string& methodName, const std::string& alias) = 0;
  virtual void RegisterScriptProc(const TClassInfo* cls, const std::string& methodName, const std::string& alias) = 0;
  virtual void RegisterScriptFunction(const TClassInfo* cls, const std::string& methodName, const std::string& alias) = 0;
  // 11. The public and published methods of a global wrapper class become global functions.
  virtual void RegisterGlobalWrapper(const TClassInfo* wrapperClass) = 0;
  // 12. The first registration of a name wins; names are case-sensitive.
  virtual void RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& object) = 0;

  // The name other units use for operation 1 on an interface reference.
  virtual void WrapObject(const std::shared_ptr<IInterface>& obj, bool owned, Variant& result) = 0;
  // Whether a constant of that name (without regard to case) is registered, and its value.
  virtual bool FindConstant(const std::string& name, Variant& value) const = 0;
  // The registered method a script name stands for on an instance of cls (or of a subclass);
  // nothing when none.
  virtual const TMethodInfo* FindMethod(const TClassInfo* cls, const std::string& scriptName) const = 0;
};

// The service over the bridge's stores; it holds no state of its own.
class TCoreScriptingService : public virtual ICoreScriptingService {
public:
  ~TCoreScriptingService() override;
  Variant GetDispatchWrapper(const std::shared_ptr<TObject>& instance, bool ownsObject) override;
  Variant GetDispatchWrapper2(const std::shared_ptr<TObject>& instance, bool ownsObject) override;
  Variant GetDispatchWrapper3(const std::shared_ptr<TObject>& instance, bool ownsObject) override;
  std::shared_ptr<TObject> ObjectFromVar(const Variant& value) override;
  void RegisterConstant(const std::string& name, const Variant& value) override;
  void RegisterEnumConstants(const TEnumInfo& enumeration) override;
  void RegisterSetConstants(const TEnumInfo& enumeration) override;
  void RegisterMethod(const TClassInfo* cls, const std::string& methodName, const std::string& alias) override;
  void RegisterScriptProc(const TClassInfo* cls, const std::string& methodName, const std::string& alias) override;
  void RegisterScriptFunction(const TClassInfo* cls, const std::string& methodName, const std::string& alias) override;
  void RegisterGlobalWrapper(const TClassInfo* wrapperClass) override;
  void RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& object) override;
  void WrapObject(const std::shared_ptr<IInterface>& obj, bool owned, Variant& result) override;
  bool FindConstant(const std::string& name, Variant& value) const override;
  const TMethodInfo* FindMethod(const TClassInfo* cls, const std::string& scriptName) const override;
};

std::shared_ptr<ICoreScriptingService> CoreScriptingService();

} // namespace Orvel

namespace Orvel::Scripting::Service {

void UnitInitialization();

} // namespace Orvel::Scripting::Service
