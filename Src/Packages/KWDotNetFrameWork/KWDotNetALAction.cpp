/*
 * Runs al.exe with a user-supplied option string and working folder, both of which pass through
 * KWDotNetToolArgs. TALBaseAction picks the tool, and TALGenericAL adds the properties and their
 * validation.
 */
#include "Packages/KWDotNetFrameWork/KWDotNetALAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TALBaseAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TALGenericAL, b) {
  KWActionInfo(b, "Run AL.EXE");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.al");
  b.Prop("Options", &TALGenericAL::FOptions);
  b.Prop("StartDir", &TALGenericAL::FStartDir);
}

// A new action follows the default version even when none is installed.
TALBaseAction::TALBaseAction() { FOverrideSDKDefault = false; }

bool TALGenericAL::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  // Require stands before ok, so a missing working folder is reported even when the base
  // validation has already failed.
  return Require(error, FStartDir.empty(), "Working folder", "Working folder has not been set") && ok;
}

bool TALGenericAL::GetCommandLine(ICommandLineBuilder& builder) {
  return KWDotNetToolArgs::AddOptions(*this, builder, FOptions);
}

std::string TALGenericAL::GetStartingDir(const std::string&) { return KWDotNetToolArgs::WorkingFolder(*this, FStartDir); }

} // namespace Orvel
