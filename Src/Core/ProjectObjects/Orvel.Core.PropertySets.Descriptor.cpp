/*
 * Lets expressions reach a set's properties by name: registration puts each set on the root, and
 * member lookups are forwarded to the set.
 */
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Descriptor.h"

#include "Core/Kennet/Orvel.Kennet.Descriptor.Values.h"

namespace Orvel {

std::vector<std::string> TPropertySetDescriptor::GetMemberNames() const {
  std::vector<std::string> names;
  if (auto list = FPropertySet->Get_GetMemberNames())
    for (int i = 0; i < list->Count(); ++i) names.push_back(list->Item(i));
  return names;
}

bool TPropertySetDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& descriptor) {
  const std::string key(name);
  if (!FPropertySet->HasProperty(key)) return false;
  // The text is read at lookup time, so a later change needs a new lookup.
  descriptor = std::make_shared<TTextDescriptor>(FPropertySet->GetPropertyAsString(key, false));
  return true;
}

void RegisterPropertySetDescriptors(IRootDescriptor& root,
                                    const std::vector<std::pair<std::string, std::shared_ptr<IPropertySet>>>& sets) {
  // With two sets of the same name, the first one registered stays.
  for (const auto& [name, set] : sets)
    if (set && !root.HasMember(name)) root.RegisterMember(name, std::make_shared<TPropertySetDescriptor>(set));
}

} // namespace Orvel
