#pragma once
// The base of built-in actions whose logic lives in a .NET object: a subclass names the assembly
// and the class, and declares its published properties with PropertyDefinition attributes, which
// make the property store the .NET object sees. The object is called like a .NET custom action's
// and may exchange mail with the action through the action's mailbox.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.DotNetAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EBackingAssemblyLoadException, Exception);

// How a published property of a .NET-backed action appears in its property store.
class PropertyDefinitionAttribute : public TCustomAttribute {
public:
  PropertyDefinitionAttribute(TCustomPropertyType type, std::string defaultValue, std::string description = {},
                              std::string category = {}, std::string alias = {}, std::string fileFilter = {},
                              TKWStringPropertySubtype subType = TKWStringPropertySubtype::stDefault, bool hidden = false,
                              bool designTimeReadOnly = false)
      : Type(type), DefaultValue(std::move(defaultValue)), Description(std::move(description)),
        Category(std::move(category)), Alias(std::move(alias)), FileFilter(std::move(fileFilter)), SubType(subType),
        Hidden(hidden), DesignTimeReadOnly(designTimeReadOnly) {}
  ~PropertyDefinitionAttribute() override;
  TCustomPropertyType Type;
  std::string DefaultValue, Description, Category, Alias, FileFilter;
  TKWStringPropertySubtype SubType;
  bool Hidden, DesignTimeReadOnly;
};

class TKWDotNetBackedAction;
using TKWReceivedActionMail = std::function<void(const std::shared_ptr<ICustomActionMessage>& message, TKWDotNetBackedAction& action)>;

// Receives the mail the .NET object posts into the action's mailbox (late-bound name
// "OnMailReceived", identifier 200).
class TKWActionMailboxOpener : public TKWInterfacedDispatchWrapper, public virtual IActionMailboxOpener {
public:
  ~TKWActionMailboxOpener() override;
  void OnMailReceived(const std::shared_ptr<ICustomActionMessage>& message) override;
  void SetOnMailReceived(std::function<void(const std::shared_ptr<ICustomActionMessage>&)> handler);

protected:
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  std::mutex FLock;
  std::function<void(const std::shared_ptr<ICustomActionMessage>&)> FOnMailReceived;
};

struct IKWActionMailbox : virtual IInterface {
  ORVEL_INTERFACE(IKWActionMailbox);
  ~IKWActionMailbox() override;
  virtual void SendToAll(const std::shared_ptr<ICustomActionMessage>& message) = 0;
  virtual TKWReceivedActionMail GetOnReceivedActionMail() const = 0;
  virtual void SetOnReceivedActionMail(TKWReceivedActionMail handler) = 0;
};

class TKWDotNetBackedAction : public TKWAction,
                              public virtual IKWActionMailbox,
                              public virtual IKWActionValidation,
                              public virtual IKWDotNetBackedAction,
                              public virtual IActionRenameVariableReferences,
                              public virtual IKWActionNeedsRuntimeReset,
                              public virtual IKWTimeoutAction,
                              public virtual IHasPropertyStore,
                              public TKWDotNetObjectHolder,
                              public IAppDomainUnloadNotify {
  ORVEL_CLASS(TKWDotNetBackedAction, TKWAction)
public:
  TKWDotNetBackedAction();
  ~TKWDotNetBackedAction() override;
  // Builds the property store from the class's PropertyDefinition attributes (the factory calls
  // it once the object stands, so the subclass's properties are known).
  void Init() override;

  virtual std::string GetAssemblyName() const = 0;
  virtual std::string GetDotNetClassName() const = 0;
  Variant GetActionObject() override;

  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void Loaded() override;
  void Updated() override;
  void TerminateAction() override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return FQuickHelpFilename; }
  int GetHelpTopicID() const override { return FHelpTopicID; }
  bool CanImpersonateUser() const override { return FCanImpersonateUser; }

  bool GetEnableTimeout() const override { return FEnableTimeout && FCanTimeout; }
  void SetEnableTimeout(bool value) override { FEnableTimeout = value; }
  int GetTimeoutLength() const override { return FTimeoutLength; }
  void SetTimeoutLength(int value) override { FTimeoutLength = value; }
  bool GetCanTimeout() const override { return FCanTimeout; }
  void SetTimeoutOptions(IProcess& process) const;

  std::shared_ptr<IPropertyStore> GetPropertyStore() override { return FPropertyStore; }
  void AddValidationErrorMessage(const std::string& name, const std::string& message) override;
  // The options name, trimmed and followed by " Options" unless it says options already.
  void AddOptionsValidationError(const std::string& name, const std::string& message, const std::string& options) override;

  void SendToAll(const std::shared_ptr<ICustomActionMessage>& message) override;
  TKWReceivedActionMail GetOnReceivedActionMail() const override { return FOnReceivedActionMail; }
  void SetOnReceivedActionMail(TKWReceivedActionMail handler) override;

  void RenameVariableReference(const TStringList& renames) override;
  void Reset() override {}
  void NotifyUnloadPending() override;

protected:
  virtual bool DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context);
  virtual bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context);
  virtual void DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context);
  virtual void DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context);
  void DefinePropertyStore();
  TManagedRef ObtainInstance();
  Variant Call(const char* interfaceName, const char* member, std::vector<Variant> args);

  std::shared_ptr<IPropertyStore> FPropertyStore;
  std::shared_ptr<ICustomActionExecuteContext> FCustomActionContext;
  bool FStdRunning = false;
  int32_t FHelpTopicID = -1;
  std::string FQuickHelpFilename;
  std::string FDescriptionFormat;
  bool FCanImpersonateUser = false;
  bool FEnableTimeout = false;
  bool FCanTimeout = false;
  int FTimeoutLength = 2;
  bool FTerminateOnTimeout = true;

private:
  void CleanUp();
  template <class Ctx, class F>
  bool WithContext(const TGUID& clsid, F&& body) {
    return WithActionContext<Ctx>(*this, FPropertyStore, clsid, std::forward<F>(body));
  }

  std::shared_ptr<IKWActionValidationError> FValidationErrors;
  std::shared_ptr<ICustomActionMailbox> FMailbox;
  std::shared_ptr<TKWActionMailboxOpener> FMailboxOpener;
  bool FMailboxOpen = false;
  TKWReceivedActionMail FOnReceivedActionMail;
};

} // namespace Orvel
