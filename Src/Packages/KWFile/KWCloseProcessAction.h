#pragma once
// Close Process: asks a running program, by its process id, to end (WM_CLOSE is SIGTERM,
// WM_QUIT SIGINT) and can end it (SIGKILL) when it has not gone after some seconds. The
// program is held by a pidfd, so the id cannot be reused by another process meanwhile.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWCloseProcessAction : public TKWAction {
  ORVEL_CLASS(TKWCloseProcessAction, TKWAction)
public:
  ~TKWCloseProcessAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\CloseProcess.html"; }
  int GetHelpTopicID() const override { return 5550; }
  uint32_t GetProcessIDInt() const { return FProcessIDInt; }

  std::string FProcessID;
  uint32_t FProcessIDInt = 0;
  bool FTimeout = false;
  int FTimeoutLimit = 3;
  bool FSendWMClose = false;
};

} // namespace Orvel
