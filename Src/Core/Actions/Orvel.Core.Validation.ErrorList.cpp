/*
 * Collects validation errors as one object per call of AddActionValidationError, each holding the
 * action's identity and its "property=message" lines. SetActionList must come before the errors it
 * is meant for, because each new object copies the list ID and name current at that moment. Checks
 * then add their lines to the returned object, often through Require.
 */
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"

#include <algorithm>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

TKWActionValidationError::TKWActionValidationError(std::string actionID, std::string actionDesc, std::string actionListID,
                                                   std::string actionListName, int imageIndex)
    : FActionID(std::move(actionID)),
      FActionDesc(std::move(actionDesc)),
      FActionListID(std::move(actionListID)),
      FActionListName(std::move(actionListName)),
      FImageIndex(imageIndex) {}
TKWActionValidationError::~TKWActionValidationError() = default;

// Both lists grow by one on each call, so index i names the same error in each. Options that are
// null or no IKWOptionsObject still add an empty name; skipping it would shift the later ones.
void TKWActionValidationError::AddError(const std::string& propertyName, const std::string& message,
                                        const std::shared_ptr<IInterface>& options) {
  FErrors.Add(propertyName + "=" + message);
  auto named = std::dynamic_pointer_cast<IKWOptionsObject>(options);
  FErrorOptions.Add(named ? named->GetOptionsName() : std::string());
}

// An empty answer can also mean a valid index whose error was added without named options.
std::string TKWActionValidationError::GetErrorOption(int index) const {
  if (index < 0 || index >= FErrorOptions.Count()) return {};
  return FErrorOptions[index];
}

void TKWActionValidationError::ClearErrors() {
  FErrors.Clear();
  FErrorOptions.Clear();
}

TKWActionValidateErrorList::~TKWActionValidateErrorList() = default;

// Affects only errors added from now on; existing ones keep the ID and name they copied.
void TKWActionValidateErrorList::SetActionList(const std::string& id, const std::string& name) {
  FActionListID = id;
  FActionListName = name;
}

std::shared_ptr<IKWActionValidationError> TKWActionValidateErrorList::AddActionValidationError(
    const std::shared_ptr<IKWAction>& action) {
  // Without an action the entry stands for the project itself (no action ID, no image).
  auto error = action ? std::make_shared<TKWActionValidationError>(action->GetObjectID(), action->GetDescription(), FActionListID,
                                                                   FActionListName, action->GetImageIndex())
                      : std::make_shared<TKWActionValidationError>("", "Project", FActionListID, FActionListName, -1);
  FErrors.push_back(error);
  return error;
}

// Compares pointers, not contents, so only the very object handed out is removed; an unknown one
// is ignored.
void TKWActionValidateErrorList::Remove(const std::shared_ptr<IKWActionValidationError>& error) {
  auto it = std::find(FErrors.begin(), FErrors.end(), error);
  if (it != FErrors.end()) FErrors.erase(it);
}

std::shared_ptr<IKWActionValidationError> TKWActionValidateErrorList::GetValidationErrors(int index) const {
  if (index < 0 || index >= GetErrorCount()) return nullptr;
  return FErrors[static_cast<size_t>(index)];
}

// Answers true when the value is present. `error` is touched only when `missing` is true, and must
// not be null then.
bool Require(const std::shared_ptr<IKWActionValidationError>& error, bool missing, const char* caption,
             const char* message) {
  if (missing) error->AddError(caption, message);
  return !missing;
}

} // namespace Orvel

namespace Orvel::Validation::ErrorList {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Validation.ErrorList.RegisterTypes");
  TCoreIoCRegister::RegisterType<IKWActionValidateErrorList, TKWActionValidateErrorList>();
}

} // namespace Orvel::Validation::ErrorList
