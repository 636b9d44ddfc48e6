#pragma once
// Wizards that packages add to the host's menu, and the few host services a wizard uses. The host
// installs its service; without one every call answers its empty default.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// What the host runs when the user picks a wizard.
struct IWizard : virtual IInterface {
  ORVEL_INTERFACE(IWizard);
  ~IWizard() override;
  virtual void Execute() = 0;
};

struct IWizardService : virtual IInterface {
  ORVEL_INTERFACE(IWizardService);
  ~IWizardService() override;
  virtual const TClassInfo* GetActionClass(const std::string& actionName) = 0;
  virtual int InsertActionsInCurrentList(const std::vector<std::shared_ptr<IKWAction>>& actions, int actionCount) = 0;
  virtual void DefineProjectVariable(const std::string& name, const std::string& groupName,
                                     const std::string& defaultValue) = 0;
  virtual void RegisterWizardClass(const TClassInfo* wizardClass, const std::string& menuText,
                                   const std::string& menuHint, const std::string& bitmapResourceID,
                                   bool requiresProject) = 0;
  virtual std::vector<std::shared_ptr<IKWAction>> GetActionsOfType(const TClassInfo* actionClass) = 0;
  virtual void MarkSelectedProjectAsModified() = 0;
};

// Holds the host's service.
class TWizardServiceImpl {
public:
  static void SetService(std::shared_ptr<IWizardService> service);
  static std::shared_ptr<IWizardService> Service();
};

// Forwards to the host's service.
class TCoreWizardService {
public:
  TCoreWizardService() = delete;
  // TObject's class without a host.
  static const TClassInfo* GetActionClass(const std::string& actionName);
  static int InsertActionsInCurrentList(const std::vector<std::shared_ptr<IKWAction>>& actions, int actionCount);
  static void DefineProjectVariable(const std::string& name, const std::string& groupName, const std::string& defaultValue);
  static void RegisterWizardClass(const TClassInfo* wizardClass, const std::string& menuText, const std::string& menuHint,
                                  const std::string& bitmapResourceID, bool requiresProject);
  static std::vector<std::shared_ptr<IKWAction>> GetActionsOfType(const TClassInfo* actionClass);
  static void MarkSelectedProjectAsModified();
};

} // namespace Orvel
