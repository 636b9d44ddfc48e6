#include "Core/Kennet/Orvel.Kennet.Descriptor.Base.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

TBaseDescriptor::~TBaseDescriptor() = default;

bool TBaseDescriptor::HasMember(std::string_view name) const {
  for (const auto& m : GetMemberNames())
    if (SameText(m, name)) return true;
  return false;
}

std::string TBaseDescriptor::ToString() {
  Variant v = GetValue();
  if (v.IsEmpty()) return Format("Empty %s descriptor", {DescriptorClassName()});
  return DescriptorValueText(v);
}

TDescriptorPtr TBaseDescriptor::Self() const {
  return std::const_pointer_cast<IDescriptor>(SharedAs<IDescriptor>());
}

std::string DescriptorValueText(const Variant& value) {
  if (value.IsEmptyOrNull()) return {};
  return value.AsString();
}

} // namespace Orvel
