#include "Core/Actions/Custom/KW80CustomActionInterfaces_TLB.h"

namespace Orvel {

IStringsObject::~IStringsObject() = default;
IProjectObject::~IProjectObject() = default;
IProjectObjectList::~IProjectObjectList() = default;
IProjectObjectService::~IProjectObjectService() = default;
IPropertySet::~IPropertySet() = default;

} // namespace Orvel
