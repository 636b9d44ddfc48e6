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
};

class TCoreScriptingService : public virtual ICoreScriptingService {
public:
  ~TCoreScriptingService() override;
  void WrapObject(const std::shared_ptr<IInterface>& obj, bool owned, Variant& result) override;
  void RegisterConstant(const std::string& name, const Variant& value) override;
  bool FindConstant(const std::string& name, Variant& value) const override;

private:
  mutable std::mutex FLock;
  std::unordered_map<std::string, Variant> FConstants; // lower-case name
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
