#pragma once
// The version page of the .NET tool actions as a headless page model: the default or a chosen
// framework or SDK version, and 32- or 64-bit tools. TDotNetToolBaseFrame is the base of the
// tool actions' pages (they put their controls above the version panel); the generic frame shows
// the version panel alone.
#include <memory>
#include <string>

#include "Core/Clr/Orvel.Core.DotNetFrameWork.Interfaces.h"
#include "Packages/KWDotNetFrameWork/KWDotNetPropertyPage.h"

namespace Orvel {

class TDotNetToolBaseFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TDotNetToolBaseFrame, TKWDotNetPropertyPage)
public:
  TDotNetToolBaseFrame();

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
  TKWDotNetToolType FToolType = ttNone;
};

class TDotNetToolGenericVersionFrame : public TDotNetToolBaseFrame {
  ORVEL_CLASS(TDotNetToolGenericVersionFrame, TDotNetToolBaseFrame)
public:
  TDotNetToolGenericVersionFrame();

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
};

} // namespace Orvel
