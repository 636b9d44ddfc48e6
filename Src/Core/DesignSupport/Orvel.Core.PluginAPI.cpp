/*
 * Defines the exception offered to packages and the destructors of the property-page interfaces.
 * The interfaces' other methods are pure virtual, so what a page or its owner does comes from the
 * implementing classes.
 */
#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EKWException);
IPropertyPage::~IPropertyPage() = default;
IPropertyPageActivate::~IPropertyPageActivate() = default;
IPropertyPageValidation::~IPropertyPageValidation() = default;
IPropertyPageGetHint::~IPropertyPageGetHint() = default;
IPropertyPageVariableChange::~IPropertyPageVariableChange() = default;
IPropertyPageNoDelayRead::~IPropertyPageNoDelayRead() = default;
IPropertyPageDestroy::~IPropertyPageDestroy() = default;
IPropertyPageOwner::~IPropertyPageOwner() = default;

} // namespace Orvel
