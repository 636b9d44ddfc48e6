#include "Core/DesignSupport/Orvel.Core.WizardService.h"

#include <mutex>

namespace Orvel {

IWizard::~IWizard() = default;
IWizardService::~IWizardService() = default;

namespace {
std::mutex gLock;
std::shared_ptr<IWizardService> gService;
} // namespace

void TWizardServiceImpl::SetService(std::shared_ptr<IWizardService> service) {
  std::lock_guard guard(gLock);
  gService = std::move(service);
}

std::shared_ptr<IWizardService> TWizardServiceImpl::Service() {
  std::lock_guard guard(gLock);
  return gService;
}

const TClassInfo* TCoreWizardService::GetActionClass(const std::string& actionName) {
  auto s = TWizardServiceImpl::Service();
  return s ? s->GetActionClass(actionName) : &TObject::StaticClassInfo();
}

int TCoreWizardService::InsertActionsInCurrentList(const std::vector<std::shared_ptr<IKWAction>>& actions, int actionCount) {
  auto s = TWizardServiceImpl::Service();
  return s ? s->InsertActionsInCurrentList(actions, actionCount) : 0;
}

void TCoreWizardService::DefineProjectVariable(const std::string& name, const std::string& groupName,
                                               const std::string& defaultValue) {
  if (auto s = TWizardServiceImpl::Service()) s->DefineProjectVariable(name, groupName, defaultValue);
}

void TCoreWizardService::RegisterWizardClass(const TClassInfo* wizardClass, const std::string& menuText,
                                             const std::string& menuHint, const std::string& bitmapResourceID,
                                             bool requiresProject) {
  if (auto s = TWizardServiceImpl::Service())
    s->RegisterWizardClass(wizardClass, menuText, menuHint, bitmapResourceID, requiresProject);
}

std::vector<std::shared_ptr<IKWAction>> TCoreWizardService::GetActionsOfType(const TClassInfo* actionClass) {
  auto s = TWizardServiceImpl::Service();
  return s ? s->GetActionsOfType(actionClass) : std::vector<std::shared_ptr<IKWAction>>{};
}

void TCoreWizardService::MarkSelectedProjectAsModified() {
  if (auto s = TWizardServiceImpl::Service()) s->MarkSelectedProjectAsModified();
}

} // namespace Orvel
