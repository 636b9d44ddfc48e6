#pragma once
// Tells objects in the process that a project run started or completed. The project task sends
// the two messages; objects that hold resources for the length of a run subscribe. A subscriber
// receives a message when its mask is 0 or holds every bit of the message id.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "Core/Contracts/Orvel.Core.Interfaces.h"

namespace Orvel {

enum TProjectStartMode : uint8_t { smRun, smRunSelectedAction, smRunSelectedActionAndChildren, smStartFromAction, smContinue };

inline constexpr uint32_t KWM_PROJECTSTARTED = 1281;
inline constexpr uint32_t KWM_PROJECTCOMPLETED = 1282;

// Every message starts with its id, so a subscriber can dispatch on it.
struct TProjectRunnerMessage {
  uint32_t Msg;
};

struct TProjectStartedMessage : TProjectRunnerMessage {
  TProjectStartedMessage(std::shared_ptr<IKWProject> project, TProjectStartMode startMode, bool isIncludedProject)
      : TProjectRunnerMessage{KWM_PROJECTSTARTED}, Project(std::move(project)), StartMode(startMode),
        IsIncludedProject(isIncludedProject) {}
  std::shared_ptr<IKWProject> Project;
  TProjectStartMode StartMode;
  bool IsIncludedProject;
};

struct TProjectCompletedMessage : TProjectRunnerMessage {
  TProjectCompletedMessage(std::shared_ptr<IKWProject> project, bool result, bool isIncludedProject)
      : TProjectRunnerMessage{KWM_PROJECTCOMPLETED}, Project(std::move(project)), Result(result),
        IsIncludedProject(isIncludedProject) {}
  std::shared_ptr<IKWProject> Project;
  bool Result; // true when the run succeeded
  bool IsIncludedProject;
};

struct IProjectRunnerMessageSubscriber : virtual IInterface {
  ORVEL_INTERFACE(IProjectRunnerMessageSubscriber);
  ~IProjectRunnerMessageSubscriber() override;
  virtual void Dispatch(TProjectRunnerMessage& message) = 0;
};

struct IProjectRunnerMessageService : virtual IInterface {
  ORVEL_INTERFACE(IProjectRunnerMessageService);
  ~IProjectRunnerMessageService() override;
  // False when the subscriber is subscribed already.
  virtual bool SubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber, uint32_t mask) = 0;
  virtual void UnSubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber) = 0;
  // Delivers on the sending thread; a subscriber must not (un)subscribe from inside Dispatch.
  virtual void SendProjectMessage(TProjectRunnerMessage& message) = 0;
};

class TProjectMessageService : public virtual IProjectRunnerMessageService {
public:
  bool SubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber, uint32_t mask) override;
  void UnSubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber) override;
  void SendProjectMessage(TProjectRunnerMessage& message) override;

private:
  std::mutex FLock;
  std::map<std::shared_ptr<IProjectRunnerMessageSubscriber>, uint32_t> FSubscribers;
};

// The process-wide service, made on first use.
std::shared_ptr<IProjectRunnerMessageService> ProjectRunnerMessageService();

} // namespace Orvel
