#pragma once
// The process-wide debug manager and its one debug application, shared by every script host of
// every thread and guarded by PDMLock.
#include <memory>
#include <mutex>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Interfaces.h"

namespace Orvel {

// Made on the first call (the application named after the executable); never empty here.
std::shared_ptr<IProcessDebugManager> GetPDM();
std::shared_ptr<IDebugApplication> GetDebugApplication();
std::recursive_mutex& PDMLock();
// Removes the application from the manager and closes it (core shut-down); a later GetPDM makes
// new ones.
void ShutDownPDM();

// A script thread at a break.
class TOrvelDebugThread : public virtual IRemoteDebugApplicationThread {
public:
  TOrvelDebugThread(std::shared_ptr<IDebugApplication> application, std::shared_ptr<IDebugDocumentHelper> document, int line)
      : FApplication(std::move(application)), FDocument(std::move(document)), FLine(line) {}
  ~TOrvelDebugThread() override;
  std::shared_ptr<IDebugApplication> GetApplication() override { return FApplication; }
  std::shared_ptr<IDebugDocumentHelper> GetDocument() override { return FDocument; }
  int GetBreakLine() override { return FLine; }

private:
  std::shared_ptr<IDebugApplication> FApplication;
  std::shared_ptr<IDebugDocumentHelper> FDocument;
  int FLine;
};

} // namespace Orvel
