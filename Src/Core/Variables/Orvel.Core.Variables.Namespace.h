#pragma once
// Variable namespaces: registers IVariableNameSpace.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Variables::Namespace {

void RegisterTypes();

} // namespace Orvel::Variables::Namespace
