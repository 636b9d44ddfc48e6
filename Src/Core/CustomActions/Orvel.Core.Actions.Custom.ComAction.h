#pragma once
// Custom actions whose behaviour is an object made by its programmatic identifier from the
// class-factory registry (plug-in ".so" files register their classes there). Each execution and
// validation makes a new object and calls the interface of the definition's base type.
#include <mutex>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"

namespace Orvel {

class TKWComBasedAction : public TKWBaseUserAction,
                          public virtual IStdIOCallback {
  ORVEL_CLASS(TKWComBasedAction, TKWBaseUserAction)
public:
  TKWComBasedAction();
  ~TKWComBasedAction() override;

  bool RequiresSync() override { return false; }
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;
  void OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) override;
  void TerminateAction() override;
  bool ResetClearsPosition() const override { return true; }
  void ReloadFromActionDef() override;

protected:
  void ActionDefLoaded(const std::shared_ptr<IKWUserActionDef>& definition) override;
  bool DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) override;

private:
  // A new object of the definition's programmatic identifier; the registry's error when none.
  std::shared_ptr<IInterface> CreateObject() const;
  bool RunProgram(const std::shared_ptr<IInterface>& object, const std::shared_ptr<ICustomActionExecuteContext>& context);
  void FillIteratorItems(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  Variant GetIteratorValue(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  bool IsIteratorVariableCompulsory(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  // Output of either stream: to the object while it captures live, else into the list.
  void Output(bool stdErr, const std::string& text);

  std::string FProgID;
  // The objects are held only as the steps below say; TerminateAction reads FStdAction from
  // another thread, so the two are guarded.
  std::mutex FObjectLock;
  std::shared_ptr<ICustomExecuteAction> FExecAction;
  std::shared_ptr<ICustomAction> FStdAction;
  std::shared_ptr<ICustomIteratorAction> FIteratorAction;
  // Output of the two reader threads, and the context they hand it over with.
  std::mutex FOutputLock;
  TStringList FOutPut;
  std::shared_ptr<ICustomActionExecuteContext> FCustomActionContext;
  bool FLiveCapture = false;
};

} // namespace Orvel
