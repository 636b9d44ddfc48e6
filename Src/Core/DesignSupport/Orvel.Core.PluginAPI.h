#pragma once
// What the editors of action packages are written against: the property-page contracts a host's
// property dialog speaks. The host creates one page per registered page class when it shows an
// action's properties and queries each page for the optional companions.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

// Offered to packages for their own failures.
ORVEL_DECLARE_EXCEPTION(EKWException, Exception);

struct IPropertyPage : virtual IInterface {
  ORVEL_INTERFACE(IPropertyPage);
  ~IPropertyPage() override;
  // Fills the page's controls from the action.
  virtual void ReadActionData(const std::shared_ptr<IKWAction>& action) = 0;
  // Writes the controls' values into the action.
  virtual void WriteActionData(const std::shared_ptr<IKWAction>& action) = 0;
  virtual std::string PageName() = 0;
};

struct IPropertyPageActivate : virtual IInterface {
  ORVEL_INTERFACE(IPropertyPageActivate);
  ~IPropertyPageActivate() override;
  virtual void OnPageActivate() = 0;
  virtual void OnPageDeActivate() = 0;
};

struct IPropertyPageValidation : virtual IInterface {
  ORVEL_INTERFACE(IPropertyPageValidation);
  ~IPropertyPageValidation() override;
  // False when a required entry is missing.
  virtual bool Validate() = 0;
};

struct IPropertyPageGetHint : virtual IInterface {
  ORVEL_INTERFACE(IPropertyPageGetHint);
  ~IPropertyPageGetHint() override;
  // May replace a hint the host is about to show.
  virtual void OnShowHint(std::string& hint) = 0;
};

struct IPropertyPageVariableChange : virtual IInterface {
  ORVEL_INTERFACE(IPropertyPageVariableChange);
  ~IPropertyPageVariableChange() override;
  virtual void VariableChanged() = 0;
};

// A marker; what it changes is the host's.
struct IPropertyPageNoDelayRead : virtual IInterface {
  ORVEL_INTERFACE(IPropertyPageNoDelayRead);
  ~IPropertyPageNoDelayRead() override;
};

struct IPropertyPageDestroy : virtual IInterface {
  ORVEL_INTERFACE(IPropertyPageDestroy);
  ~IPropertyPageDestroy() override;
  virtual void PageDestroy() = 0;
};

// The host's property dialog; a page reaches its sibling pages through it.
struct IPropertyPageOwner : virtual IInterface {
  ORVEL_INTERFACE(IPropertyPageOwner);
  ~IPropertyPageOwner() override;
  virtual std::shared_ptr<IPropertyPage> GetPage(int index) = 0;
  virtual int GetPageCount() = 0;
  virtual std::shared_ptr<IKWAction> GetAction() = 0;
  virtual void SetModified() = 0;
  virtual void ActivatePage(int index) = 0;
};

} // namespace Orvel
