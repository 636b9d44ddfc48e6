#pragma once
// Action-list parameter values.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Variables::TargetParamValues {

void RegisterTypes();

} // namespace Orvel::Variables::TargetParamValues
