#pragma once
// The values references evaluate to. A descriptor carries a typed value, names its type, lists
// its members and hands out a member as another descriptor; members that take arguments are
// function descriptors, computed when their value is read. Member names ignore letter case.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

struct IDescriptor;
using TDescriptorPtr = std::shared_ptr<IDescriptor>;

struct IDescriptor : virtual IInterface {
  ORVEL_INTERFACE(IDescriptor);
  static constexpr const char* kIID = "{8A54146A-8864-4B60-96BE-F7493AD55005}";
  ~IDescriptor() override;
  virtual std::string GetDescription() const = 0;
  virtual std::string GetObjectTypeName() const = 0;
  virtual std::string GetReturnTypeName() const = 0;
  virtual std::vector<std::string> GetMemberNames() const = 0;
  virtual bool HasMember(const std::string& name) const = 0;
  // The typed value (text, integers, double, Boolean, date-time), or Empty.
  virtual Variant GetValue() const = 0;
  // The value as text; "Empty <class> descriptor" when the value is empty.
  virtual std::string ToString() const = 0;
  virtual bool TryGetMember(const std::string& name, TDescriptorPtr& descriptor) const = 0;
};

struct IHierarchicalDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IHierarchicalDescriptor);
  static constexpr const char* kIID = "{77D720E2-DEB4-459A-9302-9CB440642384}";
  ~IHierarchicalDescriptor() override;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
};

// Base of every descriptor.
class TBaseDescriptor : public TWeakReferencedObject, public virtual IDescriptor {
public:
  ~TBaseDescriptor() override;
  std::string GetDescription() const override { return {}; }
  std::string GetReturnTypeName() const override { return GetObjectTypeName(); }
  bool HasMember(const std::string& name) const override;
  std::string ToString() const override;
  // The class name shown in "Empty %s descriptor".
  virtual const char* DescriptorClassName() const = 0;

protected:
  TDescriptorPtr Self() const;
};

// Text of a typed value as the engine joins it: Booleans "True"/"False", floats with 15 digits.
std::string DescriptorValueText(const Variant& value);

} // namespace Orvel
