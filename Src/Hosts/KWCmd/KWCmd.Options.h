#pragma once
// The command line of kwcmd: `kwcmd [options] PROJECT`, options in the make/ninja manner (long
// names, a value either as the next argument or after "=", "--" ends the options).
#include <string>
#include <utility>
#include <vector>

#include "Core/Orvel.Core.Types.h"

namespace KWCmd {

// One --export-log: the format and the file.
struct TLogExport {
  Orvel::TExportFormat Format = Orvel::efXML;
  std::string File;
};

struct TOptions {
  std::string Project;
  std::vector<std::string> Lists;
  std::vector<std::pair<std::string, std::string>> Vars;
  std::string LogFile;
  // In the order given: each one is written after the build.
  std::vector<TLogExport> Exports;
  // The continuous-integration server's context file, loaded before the build.
  std::string CIContext;
  // The folder of action-definition packages; "ActionDefs" beside the program when empty.
  std::string ActionDefs;
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
};

// Fills `options` from argv; false with a one-line `error` for bad input.
bool ParseCommandLine(int argc, const char* const* argv, TOptions& options, std::string& error);

// The help, naming the option files this run reads.
std::string UsageText(const std::string& machineOptions, const std::string& userOptions);

} // namespace KWCmd
