#pragma once
// Code-completion descriptions of what scripts can call on a native class: the registered
// methods and the collected published properties the script bridge offers, as objects and as
// declaration text. One description per class is cached until a method is registered for it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// The type of a parameter, result or property (not the automation interface of that name).
struct ITypeInfo : virtual IInterface {
  ORVEL_INTERFACE(ITypeInfo);
  ~ITypeInfo() override;
  virtual std::string GetName() const = 0;
  virtual const TClassInfo* GetClassAddress() const = 0;
  virtual bool GetIsClass() const = 0;
  virtual std::string ToString() const = 0;
};

struct IParameterInfo : virtual IInterface {
  ORVEL_INTERFACE(IParameterInfo);
  ~IParameterInfo() override;
  virtual std::string GetName() const = 0;
  virtual std::string GetTypeName() const = 0;
  virtual bool GetIsInParam() const = 0;
  virtual bool GetIsOutParam() const = 0;
  virtual const TClassInfo* GetClassAddress() const = 0;
  virtual std::string ToString() const = 0;
};

struct IMethodInfo : virtual IInterface {
  ORVEL_INTERFACE(IMethodInfo);
  ~IMethodInfo() override;
  virtual std::string GetName() const = 0;
  virtual std::vector<std::shared_ptr<IParameterInfo>> GetParameters() const = 0;
  virtual std::shared_ptr<ITypeInfo> GetReturnType() const = 0; // nothing for a procedure
  virtual std::string ToString() const = 0;
};

struct IPropertyInfo : virtual IInterface {
  ORVEL_INTERFACE(IPropertyInfo);
  ~IPropertyInfo() override;
  virtual bool GetCanSet() const = 0;
  virtual bool GetCanGet() const = 0;
  virtual std::string GetTypeName() const = 0;
  virtual const TClassInfo* GetClassAddress() const = 0;
  virtual std::string GetName() const = 0;
  virtual bool GetIsDefault() const = 0;
  virtual std::string ToString() const = 0;
};

struct IClassInfo : virtual IInterface {
  ORVEL_INTERFACE(IClassInfo);
  ~IClassInfo() override;
  virtual std::vector<std::shared_ptr<IPropertyInfo>> GetProperties() const = 0;
  virtual std::vector<std::shared_ptr<IMethodInfo>> GetMethods() const = 0;
  virtual std::string GetDefaultPropName() const = 0;
  virtual const TClassInfo* GetDescribedClass() const = 0;
  virtual std::string GetDescribedClassName() const = 0;
  virtual std::string ToString() const = 0;
};

struct IClassInfoCache : virtual IInterface {
  ORVEL_INTERFACE(IClassInfoCache);
  ~IClassInfoCache() override;
  // The description of the class (of its wrapper class when it has one); nothing for no class.
  virtual std::shared_ptr<IClassInfo> GetClassInfo(const TClassInfo* cls) = 0;
  virtual void RemoveClassInfo(const TClassInfo* cls) = 0;
};

// The name a type description gives a type of that kind ("Int32", "String", "Byte", …).
std::string CodeCompletionTypeName(const TParamInfo& type);

class TClassInfoCache : public virtual IClassInfoCache {
public:
  ~TClassInfoCache() override;
  std::shared_ptr<IClassInfo> GetClassInfo(const TClassInfo* cls) override;
  void RemoveClassInfo(const TClassInfo* cls) override;

private:
  std::mutex FLock; // scripts of several threads may register and describe
  std::unordered_map<const TClassInfo*, std::shared_ptr<IClassInfo>> FCache;
};

// The container's singleton; nothing before the unit registered it.
std::shared_ptr<IClassInfoCache> ClassInfoCache();

} // namespace Orvel

namespace Orvel::Scripting::DispatchWrapper::RTTI {

void UnitInitialization();

} // namespace Orvel::Scripting::DispatchWrapper::RTTI
