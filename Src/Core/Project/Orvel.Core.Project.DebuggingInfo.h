#pragma once
// The breakpoint side file (".kwpbrk" beside the project file): each breakpoint's action ID,
// enabled flag, condition script with its language, and pass count. Read and written under the
// file mutex of its path; a save replaces the file through a temporary file.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Classes.FileMutex.h"

namespace Orvel {

class TProjectDebuggingInfo : public virtual IProjectDebuggingInfo {
public:
  explicit TProjectDebuggingInfo(const std::string& projectFileName);
  ~TProjectDebuggingInfo() override;

  // Nothing without a file name; raises "Error saving project debugging info file : …".
  void Save() override;
  // Replaces the breakpoints with those of the file when it exists; raises "Error loading
  // project debugging information file (…): …" when it is no XML. A breakpoint element without
  // an action ID is skipped; other missing parts take a new breakpoint's values.
  void Load() override;
  void SetProjectFilename(const std::string& projectFileName) override;
  bool GetModified() const override { return FModified; }
  // Takes the given breakpoint objects themselves, not copies.
  void SetBreakpoints(const std::shared_ptr<IActionBreakPointList>& list) override;
  std::shared_ptr<IActionBreakPointList> GetBreakpoints() override { return FBreakPoints; }

  const std::string& GetFilename() const { return FFilename; }
  void SetLockTimeout(uint32_t ms) { FLockTimeout = ms; }

private:
  std::string FFilename;
  bool FModified = false;
  std::shared_ptr<IActionBreakPointList> FBreakPoints;
  uint32_t FLockTimeout = TFileMutex::DefaultTimeOut;
};

} // namespace Orvel
