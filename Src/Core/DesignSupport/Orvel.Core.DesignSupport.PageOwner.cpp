/*
 * Holds the out-of-line destructor of the interface through which a page receives its owner.
 */
#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageOwner.h"

namespace Orvel {

IPropertyPageOwned::~IPropertyPageOwned() = default;

} // namespace Orvel
