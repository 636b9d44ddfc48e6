#include "Core/Actions/Custom/KW80CustomActionInterfaces_TLB.h"

namespace Orvel {

IStringsObject::~IStringsObject() = default;
IProjectObject::~IProjectObject() = default;
IPropertySet::~IPropertySet() = default;
IProjectObjectService::~IProjectObjectService() = default;
IPropertySetService::~IPropertySetService() = default;
IFileSetService::~IFileSetService() = default;

} // namespace Orvel
