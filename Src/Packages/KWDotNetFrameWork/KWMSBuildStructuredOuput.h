#pragma once
// Reads MSBuild's output for the MSBuild action. With structured logging the logger assembly
// writes one tagged line per build event, "|NN|text": the tag chooses the log level, counts
// warnings and errors, and opens or closes the message groups of projects and targets. Any
// other line is logged as it stands.
#include <string>

#include "Packages/KWDotNetFrameWork/Orvel.MSBuild.Locator.h"

namespace Orvel {

class TKWAction;

class TKWMSBuildStructuredOutputHelper {
public:
  explicit TKWMSBuildStructuredOutputHelper(TKWAction* action) : FAction(action) {}
  static std::string GetLoggerAssembly(TMSBuildVersion version);
  void Start(const std::string& buildFile, bool structured);
  void ProcessLine(const std::string& line);
  int WarningCount() const { return FWarningCount; }
  int ErrorCount() const { return FErrorCount; }
  void AddWarnings(int count) { FWarningCount += count; }
  void AddErrors(int count) { FErrorCount += count; }
  std::string BuildFile() const { return FBuildFile; }

private:
  TKWAction* FAction;
  std::string FBuildFile;
  int FWarningCount = 0;
  int FErrorCount = 0;
  bool FStructuredOutput = false;
};

} // namespace Orvel
