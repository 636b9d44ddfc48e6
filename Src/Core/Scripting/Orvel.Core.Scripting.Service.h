#pragma once
// The scripting service: the one door through which the engine's objects reach scripts. Until the
// script bridge is built it wraps an object as itself (a variant holding the interface) and keeps
// registered constants; script events run through the engine provider.
#include <memory>
#include <string>
#include <unordered_map>
#include <mutex>

#include "Core/Actions/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

struct ICoreScriptingService : virtual IInterface {
  ORVEL_INTERFACE(ICoreScriptingService);
  ~ICoreScriptingService() override;
  // The object as a script value, owned by the script or not.
  virtual void WrapObject(const std::shared_ptr<IInterface>& obj, bool owned, Variant& result) = 0;
  virtual void RegisterConstant(const std::string& name, const Variant& value) = 0;
  // Whether a constant of that name is registered, and its value.
  virtual bool FindConstant(const std::string& name, Variant& value) const = 0;
  // Makes a public method of a class callable from scripts on its wrapped instances (and those
  // of its subclasses), under the alias when one is given; raises when the class has no such
  // method. The first registration of a script name on a class wins.
  virtual void RegisterMethod(const TClassInfo* cls, const std::string& methodName, const std::string& alias) = 0;
  // The registered method a script name stands for on an instance of cls; nothing when none.
  virtual const TMethodInfo* FindMethod(const TClassInfo* cls, const std::string& scriptName) const = 0;
};

class TCoreScriptingService : public virtual ICoreScriptingService {
public:
  ~TCoreScriptingService() override;
  void WrapObject(const std::shared_ptr<IInterface>& obj, bool owned, Variant& result) override;
  void RegisterConstant(const std::string& name, const Variant& value) override;
  bool FindConstant(const std::string& name, Variant& value) const override;
  void RegisterMethod(const TClassInfo* cls, const std::string& methodName, const std::string& alias) override;
  const TMethodInfo* FindMethod(const TClassInfo* cls, const std::string& scriptName) const override;

private:
  mutable std::mutex FLock;
  std::unordered_map<std::string, Variant> FConstants; // lower-case name
  // Per class: lower-case script name -> method.
  std::unordered_map<const TClassInfo*, std::unordered_map<std::string, const TMethodInfo*>> FMethods;
};

std::shared_ptr<ICoreScriptingService> CoreScriptingService();

// Runs one script event of an action on an engine of the script's language borrowed from the
// provider: what the action-list runner does for ExecuteScript. False when the action has no
// such script or the script failed; a language without an engine raises the provider's error.
bool ExecuteActionScript(const std::shared_ptr<IKWAction>& action, const std::string& scriptName, Variant& result,
                         bool disableDebugger = true);

} // namespace Orvel

namespace Orvel::Scripting::Service {

void UnitInitialization();

} // namespace Orvel::Scripting::Service
