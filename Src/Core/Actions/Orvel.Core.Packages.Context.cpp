/*
 * Lets a package define and query system variables through the global namespace manager. When
 * there is no manager or namespace, adding does nothing and the query answers false.
 */
#include "Core/Actions/Orvel.Core.Packages.Context.h"

#include "Core/Variables/Orvel.Core.Variables.GlobalNamespaceManager.h"

namespace Orvel {

IPackageLoadContext::~IPackageLoadContext() = default;

namespace {
std::shared_ptr<IVariableNameSpace> SystemVariables() {
  auto manager = TCoreGlobalVariableNamespaceManager::Service();
  return manager ? manager->GetSystemVariableNamespace() : nullptr;
}
} // namespace

void TPackageLoadContext::AddSystemVariable(const std::string& name, const std::string& value, const std::string& comment) {
  auto ns = SystemVariables();
  if (!ns) return;
  // The old variable is removed first so that its value and comment are both replaced by the new
  // ones.
  if (ns->IsVariableDefined(name)) ns->RemoveVariable(name);
  ns->AddVariable(name, "System", TVariableType(0), "", value, false, false, false, "", comment);
}

bool TPackageLoadContext::IsSystemVariableDefined(const std::string& name) {
  auto ns = SystemVariables();
  return ns && ns->IsVariableDefined(name);
}

} // namespace Orvel
