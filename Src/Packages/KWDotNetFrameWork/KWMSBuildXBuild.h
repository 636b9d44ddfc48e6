#pragma once
// Mono's xbuild stands in for msbuild.exe. It takes MSBuild's command line except the parallel
// build and node reuse switches, which it rejects as extra project files; this layer leaves them
// out of what runs, while the action builds and stores what it always did.
#include <string>
#include <vector>

#include "Core/Process/Orvel.Core.CommandLine.Builder.h"

namespace Orvel::XBuildCommandLine {

bool IsXBuild(const std::string& program);
// Removes the switches xbuild rejects; answers them as the log shows them, in command-line order.
std::vector<std::string> LeaveOutRejected(ICommandLineBuilder& builder);
// The note the logged parameters carry about what was left out; empty when nothing was.
std::string LeftOutNote(const std::vector<std::string>& leftOut);

} // namespace Orvel::XBuildCommandLine
