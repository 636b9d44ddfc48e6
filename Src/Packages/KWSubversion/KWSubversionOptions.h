#pragma once
// The machine-wide Subversion options: where svn is, default credentials, the default work folder
// and repository, and defaults of several switches. The default password is kept in the
// per-user credential store, never in the option file that every user can read.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "KWSubversionConst.h"

namespace Orvel::KWSubversion {

class TSubversionOptions;
using IKWSubversionOptions = TSubversionOptions;

class TSubversionOptions : public TKWOptionsObjectOf<TSubversionOptions> {
public:
  static std::string GetName() { return "Subversion (SVN)"; }
  static std::string GetCategory() { return "Version Control Systems"; }
  std::string GetOptionKey() const override { return "Subversion"; }

  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;

#define KWSVN_OPTION(Type, Name, Field)                          \
  Type Get##Name() const { return Get(Field); }                  \
  void Set##Name(const Type& value) { Set(Field, value); }
  KWSVN_OPTION(std::string, ArgsFile, FArgsFile)
  KWSVN_OPTION(std::string, Diff3Command, FDiff3Command)
  KWSVN_OPTION(std::string, EditorCommand, FEditorCommand)
  KWSVN_OPTION(std::string, Encoding, FEncoding)
  KWSVN_OPTION(int, Port, FPort)
  KWSVN_OPTION(std::string, DefPassword, FDefaultPassword)
  KWSVN_OPTION(std::string, DefUser, FDefaultUser)
  KWSVN_OPTION(std::string, SubversionLocation, FSubversionLocation)
  KWSVN_OPTION(bool, SubversionDebugLogging, FSubversionDebugLogging)
  KWSVN_OPTION(bool, DontChangeFiles, FDontChangeFiles)
  KWSVN_OPTION(bool, MakeFilesReadOnly, FMakeFilesReadOnly)
  KWSVN_OPTION(TSVNCompressionLevel, NetworkCompression, FNetworkCompression)
  KWSVN_OPTION(std::string, ConfigDir, FConfigDir)
  KWSVN_OPTION(bool, Quiet, FQuiet)
  KWSVN_OPTION(TSVNAccessMethod, AccessMethod, FAccessMethod)
  KWSVN_OPTION(std::string, CustomTunnel, FCustomTunnel)
  KWSVN_OPTION(std::string, DefaultRepository, FDefaultRepository)
  KWSVN_OPTION(std::string, DefaultWorkFolder, FDefaultWorkFolder)
  KWSVN_OPTION(std::string, Host, FHost)
  KWSVN_OPTION(std::string, Path, FPath)
  KWSVN_OPTION(bool, UseSSHTunnel, FUseSSHTunnel)
#undef KWSVN_OPTION
  std::string GetDefaultPassword() const { return GetDefPassword(); }
  std::string GetDefaultUser() const { return GetDefUser(); }
  TSubversionOptions* GetImplementationObject() { return this; }

  // The credential-store target that holds the default password.
  static constexpr const char* kPasswordTarget = "Kilnworth/Subversion/DefaultPassword";

private:
  std::string FArgsFile, FDiff3Command, FEditorCommand, FEncoding;
  int FPort = 0;
  std::string FDefaultPassword, FDefaultUser, FSubversionLocation;
  bool FSubversionDebugLogging = false, FDontChangeFiles = false, FMakeFilesReadOnly = false;
  TSVNCompressionLevel FNetworkCompression = cl0;
  std::string FConfigDir;
  bool FQuiet = false;
  TSVNAccessMethod FAccessMethod = amFile;
  std::string FCustomTunnel, FDefaultRepository, FDefaultWorkFolder, FHost, FPath;
  bool FUseSSHTunnel = false;
};

// The registered options object; none when the package has not registered.
std::shared_ptr<IKWSubversionOptions> SubversionOptions();
void RegisterOptions();

} // namespace Orvel::KWSubversion
