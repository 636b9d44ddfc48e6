#pragma once
// Validation error lists: one error object per action in error, one line per faulty property.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Options/Orvel.Core.Options.Interfaces.h"

namespace Orvel {

class TKWActionValidationError : public virtual IKWActionValidationError {
public:
  TKWActionValidationError(std::string actionID, std::string actionDesc, std::string actionListID, std::string actionListName,
                           int imageIndex);
  ~TKWActionValidationError() override;
  std::string GetActionID() const override { return FActionID; }
  std::string GetActionListID() const override { return FActionListID; }
  std::string GetActionDescription() const override { return FActionDesc; }
  std::string GetActionListName() const override { return FActionListName; }
  TStringList& GetErrors() override { return FErrors; }
  void AddError(const std::string& propertyName, const std::string& message,
                const std::shared_ptr<IInterface>& options = nullptr) override;
  // Empty outside the list.
  std::string GetErrorOption(int index) const override;
  void ClearErrors() override;
  int GetImageIndex() const override { return FImageIndex; }

private:
  TStringList FErrors;
  TStringList FErrorOptions;
  std::string FActionID, FActionDesc, FActionListID, FActionListName;
  int FImageIndex;
};

class TKWActionValidateErrorList : public virtual IKWActionValidateErrorList {
public:
  ~TKWActionValidateErrorList() override;
  int GetErrorCount() const override { return static_cast<int>(FErrors.size()); }
  void Clear() override { FErrors.clear(); }
  void SetActionList(const std::string& id, const std::string& name) override;
  std::shared_ptr<IKWActionValidationError> AddActionValidationError(const std::shared_ptr<IKWAction>& action) override;
  void Remove(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::shared_ptr<IKWActionValidationError> GetValidationErrors(int index) const override;

private:
  std::vector<std::shared_ptr<IKWActionValidationError>> FErrors;
  std::string FActionListID, FActionListName;
};

} // namespace Orvel

namespace Orvel {

// A required value: adds caption / message to `error` when it is missing; answers whether it is there.
bool Require(const std::shared_ptr<IKWActionValidationError>& error, bool missing, const char* caption,
             const char* message);

} // namespace Orvel

namespace Orvel::Validation::ErrorList {

// Registers TKWActionValidateErrorList for IKWActionValidateErrorList (a new list each time).
void RegisterTypes();

} // namespace Orvel::Validation::ErrorList
