#pragma once
// Declarations of the variables that other units need before the variables themselves.
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TVariableScope, vtLocal, vtParameters, vtProject, vtSystem, vtEnvironment, vtInvalid)
using TVariableScopes = TSet<TVariableScope>;

struct IVariableNameSpace;
struct IVariableAntiRecursion;

// A named, typed value of a build. Grows its operations with the variables unit; the reference
// language needs its name and scope.
struct IVariable : virtual IInterface {
  ORVEL_INTERFACE(IVariable);
  ~IVariable() override;
  virtual std::string GetName() const = 0;
  virtual TVariableScope GetVariableScope() const = 0;
};

} // namespace Orvel
