/*
 * Runs the registration tool with free options and watches its output for signs of failure.
 * GetCommandLine clears the verdict before a run, the output handlers can only turn it to false,
 * and InterpretResult combines it with the exit code.
 */
#include "Packages/KWDotNetFrameWork/KWDotNetASPdotNETIISRegAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TASPIISRegBaseAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TASPIISRegGeneric, b) {
  KWActionInfo(b, "ASP.Net IIS Registration");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.aspnet.iis");
  b.Prop("Options", &TASPIISRegGeneric::FOptions);
  b.Prop("StartDir", &TASPIISRegGeneric::FStartDir);
}

bool TASPIISRegGeneric::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  // Evaluated before ok, so this error is reported along with those of the base class.
  return Require(error, FStartDir.empty(), "Working folder", "Working folder has not been set") && ok;
}

bool TASPIISRegGeneric::GetCommandLine(ICommandLineBuilder& builder) {
  // Reset for each run, or a rejected earlier run would make this one fail too.
  FOutputAccepted = true;
  return KWDotNetToolArgs::AddOptions(*this, builder, FOptions);
}

std::string TASPIISRegGeneric::GetStartingDir(const std::string&) {
  return KWDotNetToolArgs::WorkingFolder(*this, FStartDir);
}

void TASPIISRegGeneric::OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) {
  TASPIISRegBaseAction::OnStdOutData(process, text);
  if (text.find("Invalid arguments") != std::string::npos || text.find("ASP.NET REGISTRATION OPTIONS") != std::string::npos)
    FOutputAccepted = false;
}

void TASPIISRegGeneric::OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) {
  TASPIISRegBaseAction::OnStdErrData(process, text);
  // Any error output at all fails the run, whatever the exit code.
  FOutputAccepted = false;
}

} // namespace Orvel
