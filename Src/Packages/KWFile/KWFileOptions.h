#pragma once
// The file package's machine-wide settings (section "FileActions" of the machine-wide option
// file), where Windows notions meet Linux:
//   ShellVerb.<verb>=<program> <arguments>   what Shell Execute runs for a verb; "%1" is the file,
//                                            "%*" the Parameters (defaults: open and edit
//                                            "xdg-open %1", print "lp %* %1")
//   Drive.<letter>=<folder>                  the folder a drive letter stands for (default C=/)
//   ShellWaitMs, DirRetryMs, TreeRetryMs, DirDelayMs, MinuteMs
//                                            the waits of Shell Execute (60000), of the directory
//                                            actions (1500, 1000, 100) and the length of a Mutex
//                                            action's minute (60000), so tests can shorten them
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"

namespace Orvel {

class TKWFileOptions : public TKWOptionsObjectOf<TKWFileOptions> {
public:
  TKWFileOptions();
  static std::string GetName() { return "File Actions"; }
  static std::string GetCategory() { return "Kilnworth"; }
  TKWOptionType GetOptionType() const override { return ktMachine; }
  std::string GetOptionKey() const override { return "FileActions"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;

  // The command template of a verb (compared without regard to case); empty when there is none.
  std::string ShellVerb(const std::string& verb) const;
  // The folder of a drive letter; empty when the letter is not mapped.
  std::string DriveFolder(char letter) const;
  uint32_t ShellWaitMs() const { return Get(FShellWaitMs); }
  uint32_t DirRetryMs() const { return Get(FDirRetryMs); }
  uint32_t TreeRetryMs() const { return Get(FTreeRetryMs); }
  uint32_t DirDelayMs() const { return Get(FDirDelayMs); }
  uint32_t MinuteMs() const { return Get(FMinuteMs); }

private:
  void SetDefaults();
  std::map<std::string, std::string> FVerbs; // lower-case verb
  std::map<char, std::string> FDrives;       // upper-case letter
  uint32_t FShellWaitMs = 60000;
  uint32_t FDirRetryMs = 1500;
  uint32_t FTreeRetryMs = 1000;
  uint32_t FDirDelayMs = 100;
  uint32_t FMinuteMs = 60000;
};

// The registered settings, or the defaults before the package registered them.
std::shared_ptr<TKWFileOptions> KWFileOptions();

} // namespace Orvel
