#pragma once
// Option sets of action-definition packages: TKWUserOptionsObject holds the values of one option
// set in a property store built from the set's definition, and keeps them in the section named
// after the set's title. Text values store CR LF as "##_1310_##" and are encrypted when the
// definition marks the property so.
//
// The definitions come from the custom-action services, reached through the hook below.
#include <functional>
#include <memory>
#include <string>

#include "Core/Actions/Custom/KW80CustomActionInterfaces_TLB.h"
#include "Core/Actions/Custom/Orvel.Core.Actions.Custom.Interfaces.h"
#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

ORVEL_ENUM(TKWOptionsSaveLocation, olMachine, olUser)

// A property of an option set: a property definition with the flag that keeps its value
// encrypted in the option file.
struct IKWUserOptionsPropertyDef : virtual IKWUserActionPropertyDef {
  ORVEL_INTERFACE(IKWUserOptionsPropertyDef);
  ~IKWUserOptionsPropertyDef() override;
  virtual bool GetEncrypted() const = 0;
};

struct IKWUserOptionsDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserOptionsDef);
  ~IKWUserOptionsDef() override;
  virtual std::string GetTitle() const = 0;
  virtual std::string GetCategory() const = 0;
  virtual std::string GetOptionTypeID() const = 0;
  virtual TKWOptionsSaveLocation GetSaveLocation() const = 0;
  virtual int GetPropertyCount() const = 0;
  virtual std::shared_ptr<IKWUserOptionsPropertyDef> GetProperty(int index) const = 0;
  // Without regard to case; none when absent.
  virtual std::shared_ptr<IKWUserOptionsPropertyDef> GetPropertyByName(const std::string& name) const = 0;
};

struct IKWCustomOptionsObject : virtual IInterface {
  ORVEL_INTERFACE(IKWCustomOptionsObject);
  ~IKWCustomOptionsObject() override;
  virtual std::shared_ptr<IPropertyStore> GetPropertyStore() const = 0;
  virtual std::string GetOptionTypeID() const = 0;
};

// Where the option-set definitions come from: the custom-action services hold them.
class TCustomOptionsHooks {
public:
  using TDefLookup = std::function<std::shared_ptr<IKWUserOptionsDef>(const std::string& optionTypeID)>;
  static void SetDefinitionLookup(TDefLookup lookup);
  // Raises EKWOptionsException for a GUID text without an option set.
  static std::shared_ptr<IKWUserOptionsDef> FindDefinition(const std::string& optionTypeID);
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
