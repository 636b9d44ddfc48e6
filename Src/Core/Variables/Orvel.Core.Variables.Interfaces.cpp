/*
 * Gives the destructor of IVariable its out-of-line definition.
 */
#include "Core/Variables/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

IVariable::~IVariable() = default;

} // namespace Orvel
