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
  // Shares the object's ownership and points at its descriptor part: no cast to look it up.
  auto* self = const_cast<TBaseDescriptor*>(this);
  return TDescriptorPtr(self->shared_from_this(), static_cast<IDescriptor*>(self));
}

std::string DescriptorValueText(const Variant& value) {
  if (value.IsEmptyOrNull()) return {};
  return value.AsString();
}

} // namespace Orvel
