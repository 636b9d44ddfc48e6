#pragma once
// Option sets of action-definition packages: TKWUserOptionsObject holds the values of one option
// set in a property store built from the set's definition, and keeps them in the section named
// after the set's title. Text values store CR LF as "##_1310_##" and are encrypted when the
// definition marks the property so.
//
// The definitions come from the custom-action services.
#include <memory>
#include <string>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Interfaces.h"
#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

// The option set's definition from the custom-action services (FindOptionsDef); raises
// EKWOptionsException for a GUID text without an option set.
std::shared_ptr<IKWUserOptionsDef> FindCustomOptionsDef(const std::string& optionTypeID);

struct IKWCustomOptionsObject : virtual IInterface {
  ORVEL_INTERFACE(IKWCustomOptionsObject);
  ~IKWCustomOptionsObject() override;
  virtual std::shared_ptr<IPropertyStore> GetPropertyStore() const = 0;
  virtual std::string GetOptionTypeID() const = 0;
};

// The type code of a property store for a definition's property type.
int UserPropTypeToConst(TCustomPropertyType type);

class TKWUserOptionsObject : public TKWOptionsObject,
                             public virtual ICustomOptionsObjectConfigure,
                             public virtual IKWCustomOptionsObject {
public:
  TKWUserOptionsObject();
  ~TKWUserOptionsObject() override;

  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  TKWOptionType GetOptionType() const override;
  // Compares the values with the file; the modified flag is not consulted.
  bool IsModified() const override;
  std::string GetOptionsName() const override;
  std::string GetOptionsCategory() const override;
  std::string GetOptionKey() const override;

  void SetOptionTypeID(const std::string& optionTypeID) override;
  void SetOptionType(TKWOptionType optionType) override;

  std::shared_ptr<IPropertyStore> GetPropertyStore() const override { return FPropertyStore; }
  std::string GetOptionTypeID() const override;

private:
  bool IsEncrypted(const std::string& name) const;
  std::string EncodeText(const std::string& name, const std::string& value) const;
  std::string DecodeText(const std::string& name, const std::string& stored) const;

  std::shared_ptr<IKWUserOptionsDef> FOptionDef;
  std::shared_ptr<IPropertyStore> FPropertyStore;
  std::string FOptionTypeID;
  std::string FName;
  std::string FCategory;
  TKWOptionType FCustomOptionType = ktMachine;
};

} // namespace Orvel
