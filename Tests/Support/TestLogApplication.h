/*
 * Feeds log code a build's message stream without running a build. The application object creates
 * one message channel and hands that same channel to whoever asks for it, while the poster wraps
 * the channel's queue and turns each call into one posted message. A log attached to the
 * application's channel thus receives what a poster built on it sends. Nothing here checks nesting
 * or order, so the test itself must make the calls in build order: build, list, action, messages,
 * then the ends in reverse.
 */
#pragma once
// Stand-ins for the log tests until the engine exists: an application object with an action
// channel and the disable-archive flag, and a poster that sends the messages a build sends.
#include <atomic>
#include <memory>
#include <string>

#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"

namespace KWTest {

class TTestLogApplication : public virtual Orvel::IKWApplicationInstance {
public:
  TTestLogApplication() : Channel(Orvel::TMessageChannelFactory::CreateChannel()) {}
  std::shared_ptr<Orvel::IMessageChannel> GetActionMessageChannel() override { return Channel; }
  bool GetDisableSaveLogtoArchive() override { return DisableArchive.load(); }

  std::shared_ptr<Orvel::IMessageChannel> Channel;
  // Atomic, so a test can switch it while another thread asks through GetDisableSaveLogtoArchive.
  std::atomic<bool> DisableArchive{false};
};

// Posts a build's messages as the engine does: one action list, actions below it.
class TBuildPoster {
public:
  explicit TBuildPoster(const std::shared_ptr<Orvel::IMessageChannel>& channel) : FQueue(channel->GetQueue()) {}
  // Shared by every list, so two runs of a list differ only by instance: StartList("a", 1) and
  // StartList("a", 2) carry the same ID.
  static constexpr const char* kListID = "{11111111-0000-0000-0000-000000000001}";

  void StartBuild(const std::string& title) { FQueue.PostMessage(Orvel::TCoreBuildStartMessage(title, "", "tester", false, false)); }
  // The result is sent as given and not derived from errorAction: EndBuild(false) reports a
  // failure that names no action.
  void EndBuild(bool result, const std::string& errorAction = "", int errorInstance = 0) {
    FQueue.PostMessage(Orvel::TCoreBuildEndMessage(errorAction, errorInstance, result, false));
  }
  void StartList(const std::string& name, int instance = 1) {
    FQueue.PostMessage(Orvel::TCoreActionListStartMessage(kListID, kListID, instance, name, "", 0, false));
  }
  void EndList(bool result, int instance = 1) {
    FQueue.PostMessage(Orvel::TCoreActionListEndMessage(kListID, kListID, instance, "list", false, result));
  }
  void StartAction(const std::string& id, int instance, const std::string& title, int listInstance = 1) {
    FQueue.PostMessage(Orvel::TCoreActionStartMessage(id, instance, 0, "TKWTestAction", "Test Action", "", title, id,
                                                      Orvel::bsRunning, false, "", 0, kListID, kListID, listInstance,
                                                      false, false));
  }
  // The list instance is fixed at 1 here and in the group calls, whereas StartAction and EndAction
  // take it as a parameter.
  void Message(const std::string& id, int instance, const std::string& text,
               Orvel::TStatusTag tag = Orvel::TStatusTag::Information) {
    FQueue.PostMessage(Orvel::TCoreActionStatusMessage(id, instance, "TKWTestAction", kListID, kListID, 1, tag, text,
                                                       false, false));
  }
  void StartGroup(const std::string& id, int instance, const std::string& name, Orvel::TStatusTag tag) {
    FQueue.PostMessage(Orvel::TCoreActionStartMessageGroupMessage(id, instance, kListID, 1, Orvel::gtConsole, name, tag, false));
  }
  void EndGroup(const std::string& id, int instance, Orvel::TStatusTag tag) {
    FQueue.PostMessage(Orvel::TCoreActionEndMessageGroupMessage(id, "", instance, kListID, 1, tag, false));
  }
  // `status` and `result` go out independently, so the caller has to pass a pair that agrees. `id`
  // and `instance` must repeat those given to StartAction for the two messages to match.
  void EndAction(const std::string& id, int instance, Orvel::TKWActionStatus status, bool result, int listInstance = 1) {
    FQueue.PostMessage(Orvel::TCoreActionEndMessage(id, instance, "", id, status, result, Orvel::msNone, "", 0, kListID,
                                                    kListID, listInstance, false));
  }
  void ExportFlag(const std::string& caller) { FQueue.PostMessage(Orvel::TCoreBuildExportLogMessage(caller)); }

private:
  Orvel::TChannelHelper FQueue;
};

} // namespace KWTest
