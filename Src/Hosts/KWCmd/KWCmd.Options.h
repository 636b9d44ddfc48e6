#pragma once
// The command line of kwcmd: `kwcmd [options] PROJECT`, options in the make/ninja manner (long
// names, a value either as the next argument or after "=", "--" ends the options).
#include <string>
#include <utility>
#include <vector>

#include "Core/Orvel.Core.Types.h"

namespace KWCmd {

struct TOptions {
  std::string Project;
  std::vector<std::string> Lists;
  std::vector<std::pair<std::string, std::string>> Vars;
  std::string LogFile;
  bool HasExport = false;
  Orvel::TExportFormat ExportFormat = Orvel::efXML;
  std::string ExportFile;
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
};

// Fills `options` from argv; false with a one-line `error` for bad input.
bool ParseCommandLine(int argc, const char* const* argv, TOptions& options, std::string& error);

std::string UsageText();

} // namespace KWCmd
