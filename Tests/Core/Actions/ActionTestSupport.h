/*
 * Lets a test run an action without a real runner and then look at what it sent. The context keeps
 * log messages in one list and most other notifications, as short strings, in a second; one mutex
 * guards both, and readers get copies. Queries for the project, stepper or build state get fixed
 * neutral answers, while two hooks let a test step in during a script call or a pause. The small
 * actions supply chosen results, next-action sources and an action type.
 */
#pragma once
// A recording run context and small test actions shared by the action tests.
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel::Testing {

// Records what the action hands to the runner; ExecuteScript answers through a hook.
class TRecordingContext : public virtual IKWActionContext {
public:
  struct TLine {
    std::string Text;
    TStatusTag Tag;
  };
  // Returns a copy made under the lock, so a caller can walk it while another thread is still
  // sending.
  std::vector<TLine> Lines() const {
    std::lock_guard g(FLock);
    return FLines;
  }
  // Takes no lock of its own because Lines already does; FLock is not recursive, so locking here
  // too would deadlock.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& l : Lines()) out.push_back(l.Text);
    return out;
  }
  std::vector<std::string> Events() const {
    std::lock_guard g(FLock);
    return FEvents;
  }
  // Answers ExecuteScript and may fill its result. While unset, a script call is still recorded
  // but returns false.
  std::function<bool(const std::shared_ptr<IKWAction>&, const std::string&, Variant&)> OnExecuteScript;
  // Runs after "pausing" is recorded and the lock is released, so the hook may itself read Events
  // or Lines.
  std::function<void()> OnPausing;

  void SendProgress(const std::shared_ptr<IKWAction>&, const std::string& text, int progress) override {
    Event("progress " + text + " " + std::to_string(progress));
  }
  void SendMessage(const std::shared_ptr<IKWAction>&, const std::string& text, TStatusTag tag) override {
    // Messages go to FLines and not to FEvents, so the order between a message and an event cannot
    // be read back.
    std::lock_guard g(FLock);
    FLines.push_back({text, tag});
  }
  void SendMetricInt(const std::shared_ptr<IKWAction>&, const std::string& c, const std::string& m, int v, bool) override {
    // For c "files", m "copied" and v 3 this records "metric files.copied=3"; the final flag is
    // dropped.
    Event("metric " + c + "." + m + "=" + std::to_string(v));
  }
  void SendMetricString(const std::shared_ptr<IKWAction>&, const std::string& c, const std::string& m, const std::string& v,
                        bool) override {
    Event("metric " + c + "." + m + "=" + v);
  }
  // Leaves no trace in Events, so a test cannot use the list to tell whether a group end was sent.
  void SendActionGroupEndMessage(const std::shared_ptr<IKWAction>&, bool) override {}
  void SendActionPausingMessage(const std::shared_ptr<IKWAction>&) override {
    Event("pausing");
    if (OnPausing) OnPausing();
  }
  void SendActionContinuingMessage(const std::shared_ptr<IKWAction>&) override { Event("continuing"); }
  void SendSetLogTitleMessage(const std::string& title) override { Event("build title " + title); }
  void SendSetActionLogTitleMessage(const std::shared_ptr<IKWAction>&, const std::string& title) override {
    Event("action title " + title);
  }
  void SendExportLogMessage() override {}
  void SendStartMessageGroup(const std::shared_ptr<IKWAction>&, const std::string& name, TMessageGroupType,
                             TStatusTag tag) override {
    Event("start " + name + " " + EnumName(tag));
  }
  void SendEndMessageGroup(const std::shared_ptr<IKWAction>&, TStatusTag tag) override { Event("end " + EnumName(tag)); }
  std::shared_ptr<IKWProject> GetProject() override { return nullptr; }
  std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() override { return nullptr; }
  std::shared_ptr<ITargetDependencyChain> GetDependencyChain() override { return nullptr; }
  std::shared_ptr<IStepper> GetStepper() override { return nullptr; }
  std::shared_ptr<ITargetsRunning> GetRunningList() override { return nullptr; }
  bool GetEnableBreakPoints() override { return false; }
  bool ExecuteScript(const std::shared_ptr<IKWAction>& action, const std::string& name, Variant& result) override {
    Event("script " + name);
    return OnExecuteScript ? OnExecuteScript(action, name, result) : false;
  }
  // Runs the method at once on the calling thread, with FLock not held, so the method may send
  // messages.
  void Synchronize(const std::function<void()>& method) override { method(); }
  std::string GetCurrentActionListID() override { return "{LIST}"; }
  bool GetIsAsync() override { return false; }
  void LockObject(const std::string&) override {}
  void UnLockObject(const std::string&) override {}
  std::shared_ptr<ITarget> GetCurrentActionList() override { return nullptr; }
  bool GetBuildStoppedResult() override { return false; }
  bool GetBuildStopped() override { return false; }
  bool GetExceptionOccurred() override { return false; }
  int GetCallDepth() override { return 0; }
  void SetCallDepth(int) override {}

private:
  void Event(const std::string& e) {
    std::lock_guard g(FLock);
    FEvents.push_back(e);
  }
  mutable std::mutex FLock;
  std::vector<TLine> FLines;
  std::vector<std::string> FEvents;
};

// An action whose Execute answers from a script of results (the last one repeats).
class TScriptedAction : public TKWAction {
  ORVEL_CLASS(TScriptedAction, TKWAction)
public:
  bool Execute() override;
  std::vector<bool> Results{true};
  // Called from within Execute once Attempts has been raised: the hook sees 1 on the first run.
  std::function<void(TScriptedAction&)> Work;
  int Attempts = 0;
};

// A container for tree tests; its next-action source can be forced.
class TBlockAction : public TKWAction {
  ORVEL_CLASS(TBlockAction, TKWAction)
public:
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override {
    // An unset optional leaves source as the caller passed it, and so does a state other than
    // these two.
    if (state == nsBeforeChildren && Before) source = *Before;
    if (state == nsAfterChildren && After) source = *After;
  }
  std::optional<TKWNextAction> Before, After;
};

class TCommentLikeAction : public TKWAction {
  ORVEL_CLASS(TCommentLikeAction, TKWAction)
public:
  TKWActionType GetActionType() const override { return atCommentAction; }
};

// Starts the core and registers the test actions with the action service.
void InitTestActions();

} // namespace Orvel::Testing
