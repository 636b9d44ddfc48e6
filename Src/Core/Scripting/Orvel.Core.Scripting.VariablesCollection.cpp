#include "Core/Scripting/Orvel.Core.Scripting.VariablesCollection.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Scripting::VariablesCollection {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.Scripting.VariablesCollection.UnitInitialization"); }

} // namespace Orvel::Scripting::VariablesCollection
