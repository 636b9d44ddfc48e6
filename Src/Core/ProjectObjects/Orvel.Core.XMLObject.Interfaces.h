#pragma once
// XML project objects: the type registry and design services.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::XMLObject::Interfaces {

void UnitInitialization();
void RegisterXMLObjectTypes();

} // namespace Orvel::XMLObject::Interfaces
