#include "Core/ProjectObjects/Orvel.Core.XMLObject.Interfaces.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::XMLObject::Interfaces {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.XMLObject.Interfaces.UnitInitialization"); }
void RegisterXMLObjectTypes() { TStartupTrace::Record("Orvel.Core.XMLObject.Interfaces.RegisterXMLObjectTypes"); }

} // namespace Orvel::XMLObject::Interfaces
