#pragma once
// A property set as expressions see it: '%PS.MajorVersion%' reads a property as text.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Kennet/Orvel.Kennet.Descriptor.Base.h"

namespace Orvel {

class TPropertySetDescriptor : public TBaseDescriptor, public virtual IPropertySetDescriptor {
public:
  explicit TPropertySetDescriptor(std::shared_ptr<IPropertySet> propertySet) : FPropertySet(std::move(propertySet)) {}
  std::string GetObjectTypeName() const override { return "propertyset"; }
  std::vector<std::string> GetMemberNames() const override;
  // The set's own text; a set that has none raises.
  Variant GetValue() override { return Variant(FPropertySet->ToString()); }
  // A property the set has, as a text descriptor of its value.
  bool TryGetMember(std::string_view name, TDescriptorPtr& descriptor) override;
  std::shared_ptr<IPropertySet> PropertySet() const override { return FPropertySet; }
  const char* DescriptorClassName() const override { return "TPropertySetDescriptor"; }

private:
  std::shared_ptr<IPropertySet> FPropertySet;
};

// Registers a descriptor for every set under its name, unless the root has a member of that name.
void RegisterPropertySetDescriptors(IRootDescriptor& root, const std::vector<std::pair<std::string, std::shared_ptr<IPropertySet>>>& sets);

} // namespace Orvel
