#pragma once
// The values references evaluate to. A descriptor carries a typed value, names its type, lists
// its members and hands out a member as another descriptor; members that take arguments are
// function descriptors, computed when their value is read. Member names ignore letter case.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"
#include "Core/Kennet/Orvel.Kennet.Interfaces.h"

namespace Orvel {

using TDescriptorPtr = std::shared_ptr<IDescriptor>;

// Base of every descriptor.
class TBaseDescriptor : public TWeakReferencedObject, public virtual IDescriptor {
public:
  ~TBaseDescriptor() override;
  std::string GetDescription() const override { return {}; }
  std::string GetReturnTypeName() const override { return GetObjectTypeName(); }
  bool HasMember(std::string_view name) const override;
  std::string ToString() override;
  // The class name shown in "Empty %s descriptor".
  virtual const char* DescriptorClassName() const = 0;

protected:
  TDescriptorPtr Self() const;
};

// Text of a typed value as the engine joins it: Booleans "True"/"False", floats with 15 digits.
std::string DescriptorValueText(const Variant& value);

} // namespace Orvel
