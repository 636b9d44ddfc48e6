#pragma once
// The variables object of scripts ("KWVariables", "KWVars"): a script reads and writes the build's
// variables through it, by the three methods, by naming a variable as a member, or by its name
// given to the default member (KWVars("R") reads R and assigning to it sets R). Every script
// engine holds its own and binds it to the action it serves.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

struct IVariablesScriptObject : virtual IInterface {
  ORVEL_INTERFACE(IVariablesScriptObject);
  ~IVariablesScriptObject() override;
  // Binds the object to the action's namespace (none unbinds) and forgets the variable numbers.
  virtual void SetAction(const std::shared_ptr<IKWAction>& action) = 0;
};

// Names come to identifiers as for every hand-written object; calls are served here, since a
// failed one answers its own code (E_INVALIDARG for an unknown name, E_FAIL for a lost variable).
class TKWVariablesScriptObject : public TKWInterfacedDispatchWrapper, public virtual IVariablesScriptObject {
  ORVEL_CLASS(TKWVariablesScriptObject, TKWInterfacedDispatchWrapper)
public:
  static constexpr TDispID kGetVariable = 1;
  static constexpr TDispID kGetVariableByIndex = 2;
  static constexpr TDispID kGetCount = 3;
  // Variables get numbers from here on, in order of first use.
  static constexpr TDispID kFirstVariable = 1000;

  ~TKWVariablesScriptObject() override;
  void SetAction(const std::shared_ptr<IKWAction>& action) override;

  // Flags 1-3 read, 4, 5, 8, 9, 12 and 13 assign; anything else is no member.
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) override;
  // No type information.
  HRESULT GetTypeInfoCount(unsigned& count) override;

protected:
  // The three methods, then any variable the action's namespace defines.
  TDispID GetIDOfName(const std::string& name) override;
  // GetVariable and GetVariableByIndex are methods, variables properties; GetCount is either,
  // so it answers unknown and the caller asks with both flags.
  TDispMemberKind MemberKind(TDispID id) override;

private:
  void RefreshNames();
  HRESULT Read(TDispID id, const TDispParams& params, Variant& value);
  HRESULT Assign(TDispID id, const TDispParams& params);

  std::shared_ptr<IKWAction> FAction;
  std::shared_ptr<IVariableNameSpace> FNameSpace;
  std::vector<std::string> FNames;
  std::unordered_map<std::string, TDispID> FIDs; // lower-case name -> number
  std::unordered_map<TDispID, std::string> FNamesByID;
  TDispID FNextID = kFirstVariable;
};

} // namespace Orvel

namespace Orvel::Scripting::VariablesCollection {

// Registers the object as a new instance per resolution, so that each engine has its own.
void UnitInitialization();

} // namespace Orvel::Scripting::VariablesCollection
