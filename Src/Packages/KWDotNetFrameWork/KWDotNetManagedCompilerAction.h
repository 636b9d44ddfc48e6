#pragma once
// TKWManagedCompilerAction: the base of the actions that run the managed command-line compilers.
// It holds the option model that the language classes publish (and the project compilers fill
// from a project file), writes it one option a line into "kwresp.rsp" in a temporary folder of the
// run's own and starts the compiler with that file as its argument; the folder goes when the run
// ends, whatever its outcome. Each line of the compiler's output is logged with the tag the
// language's patterns give it (OutputLineTag), errors and warnings counted.
//
// Parallel compilers on one project directory take turns: the base holds a named lock on
// "<project directory>kwresp.rsp", the name the response file had there, from writing the file
// until the compiler has ended.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.NamedMutex.h"
#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTypes.h"

namespace Orvel {

ORVEL_ENUM(TDotNetVSVersion, vs2002, vs2003, vsInvalid)

// One pair of enclosing double or single quotes removed (from three characters on), then the text
// in double quotes when it holds a blank.
std::string QuoteCompilerPath(const std::string& text);
// The folder with one trailing "/" ("\" counts as a separator too).
std::string WithTrailingSeparator(const std::string& folder);

class TKWManagedCompilerAction : public TKWDotNetAction {
  ORVEL_CLASS(TKWManagedCompilerAction, TKWDotNetAction)
public:
  TKWManagedCompilerAction();
  ~TKWManagedCompilerAction() override;

  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetFormattedDescription() const override;
  void GetPropertyHelp(TStringList& list) const override;
  bool Execute() override;
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;
  // The compilers print their diagnostics on standard error: they count as standard output.
  void OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) override;

  virtual bool GenerateResponseFile(const std::string& projectDir, TStringList& lines);
  virtual void ResetOptions();
  // What a line of the compiler's output is, by the language's patterns: an Error, a Warning or
  // Information. It is logged so and counted.
  virtual TStatusTag OutputLineTag(const std::string& /*line*/) const { return TStatusTag::Information; }
  virtual bool IsCompactFramework() const { return false; }

  // ---- Project files of Visual Studio 2002/2003 (the project compilers fill the model from them)
  using TElement = std::shared_ptr<IXMLDOMElement>;
  virtual std::string UnMangleConfigName(const std::string& configName) const;
  virtual void LoadSettingsFromProjFile(const TElement& /*settings*/) {}
  virtual void LoadConfigCompilerOptionsFromProjFile(const TElement& /*config*/) {}
  virtual bool LoadCompilerOtherSettings(const TElement& /*document*/) { return true; }
  virtual bool DetectNameSpace(const std::string& sourceFile, std::string& name);
  virtual TDotNetVSVersion DetectVSVersion(const TElement& /*document*/) { return vsInvalid; }
  virtual std::string GetProjectFilter() const { return {}; }
  virtual std::string GetCompilerTypeInProjectFile(const std::string& /*projectFile*/) const { return {}; }

  bool LoadProjectFile(const std::string& fileName);
  bool LoadVisualStudioProjectFile(const std::string& fileName);
  bool LoadBorlandProjectFile(const std::string& fileName);
  // The configuration names of a project file; false when it is missing or does not parse.
  bool LoadConfigListFromProject(const std::string& fileName, TStringList& list);
  static TDotNetVSVersion InternalDetectVSVersion(const TElement& languageElement);
  static std::string GetAttributeValueString(const std::string& name, const TElement& element);
  static bool GetAttributeValueBoolean(const std::string& name, const TElement& element);
  // The text of the element's "Options/Options" node of that name (C# Builder projects).
  static std::string GetOptionValueString(const std::string& name, const TElement& element);
  static bool GetOptionValueBoolean(const std::string& name, const TElement& element);
  // A Windows path of a project file (with "\") joined to a Linux folder.
  static std::string ProjectPath(const std::string& folder, const std::string& windowsPath);
  // The language element of the project file being loaded, read by InternalDetectVSVersion.
  TDotNetVSVersion DetectLanguageVersion(const TElement& document);

  // A path switch: the expanded path quoted as the compiler reads it (nothing when empty).
  bool AddPathToResponseFile(const std::string& switchText, const std::string& propName, const std::string& value,
                             TStringList& lines);
  bool AddOptionToResponseFile(const std::string& switchText, const std::string& propName, const std::string& value,
                               const std::string& value2, TStringList& lines, bool addBareSwitch,
                               const std::string& joiner);
  bool AddMultiplePathsToResponseFile(const std::string& propName, const std::string& switchName,
                                      const std::string& value, TStringList& lines);

  // The full name of the last response file written.
  const std::string& ResponseFileName() const { return FResponseFileName; }
  int ErrorCount() const { return FErrors; }
  int WarningCount() const { return FWarnings; }

  bool FNoLogo = false;
  bool FOutputInUTF8 = false;
  std::string FConfigName;
  std::string FProjectFile;
  std::string FCFResGen;
  bool FCopyConfigFiles = false;
  bool FOptimize = false;
  std::string FOutputFile;
  TDotNetTarget FTarget = Lib;
  std::string FModules;
  std::string FLibLocations;
  std::string FReferences;
  TDotNetDebugOptions FDebug = DebugFull;
  std::string FSupressWarnings;
  bool FWarnAsError = false;
  std::string FDefines;
  std::string FLinkResources;
  std::string FResources;
  std::string FIcon;
  std::string FWin32Resources;
  std::string FBaseAddress;
  std::string FCodePage;
  std::string FMainClass;
  std::string FRecurseDir;
  std::string FRecurseFiles;
  std::string FFiles;
  std::string FProjectDir;
  std::string FRootNameSpace;
  std::string FSDKPath;
  bool FKeepResponseFile = true;
  // Filled while a project file loads.
  std::vector<std::string> FCompiledLicenses;
  std::vector<std::string> FGeneratedResources;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;
  bool AfterGetCommandLine() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  // Declares "OnResolveProjectReference" (the C# and VB.NET project compilers).
  void AddResolveReferenceScript();
  bool InterpretResult(uint32_t exitCode) override;
  void OnSuccess(int64_t exitCode) override;

  // The project directory expanded under "Project Directory" with a trailing separator; false
  // when it is empty or does not expand.
  bool ExpandProjectDir(std::string& dir);
  // Holds the named lock of the file until the run ends (a lock already held is kept once).
  void HoldFileLock(const std::string& fileName);
  // Error for a line holding `errorText` or starting "error CODE:" (a diagnostic without a place),
  // else Warning likewise for `warningText` and "warning CODE:", else Information.
  static TStatusTag TagByPatterns(const std::string& line, const char* errorText, const char* warningText);
  // The command line of a project compiler: the project file loaded, the Compact Framework
  // switches added (also after a failed load), the project's folder as the project directory.
  bool ProjectCommandLine(ICommandLineBuilder& builder, const std::vector<const char*>& compactSwitches);
  bool ValidateProject(const std::shared_ptr<IKWActionValidationError>& error);
  std::string ProjectDescription() const { return GetActionName() + " [ " + FProjectFile + " ]"; }
  // The validation shared by the file compilers.
  bool ValidateFiles(const std::shared_ptr<IKWActionValidationError>& error, bool filesMissing);

  int FErrors = 0;
  int FWarnings = 0;

private:
  struct TLoad;
  // Files to load, the resource compiler found and the object folder made.
  bool PrepareItems(TLoad& load, const std::shared_ptr<IXMLDOMNodeList>& files);
  void ReportParseError(const IXMLDOMDocument& document, const std::string& fileName);
  // The configuration of that name (without regard to case); none logs `missing` first.
  TElement SelectConfig(const std::shared_ptr<IXMLDOMNodeList>& configs, const std::string& name, const std::string& missing);
  bool ResolveReference(TLoad& load, const TElement& reference);
  bool ProcessVSEmbeddedResource(TLoad& load, const TElement& item);
  bool ProcessBorlandEmbeddedResource(TLoad& load, const TElement& item);
  bool ProcessResx(TLoad& load, const std::string& compiler, const std::string& resx);
  bool ProcessFormResx(TLoad& load, const std::string& compiler, const std::string& resx, const std::string& dependent);
  bool CompileResx(TLoad& load, const std::string& compiler, const std::string& resx, const std::string& target);
  bool ProcessLicx(TLoad& load, const std::string& licx);
  std::string LicensedAssembly(const TLoad& load, const std::string& file) const;
  std::string GetPrimaryInterop(const TLoad& load, const TElement& reference);
  bool GenerateInterop(TLoad& load, const TElement& reference, bool activeX);
  // Runs a tool of the loader with each argument quoted by the builder; its exit code.
  uint32_t RunLoaderTool(const std::string& program, const std::string& folder, ICommandLineBuilder& args, bool withErrors);
  std::string GetResgenPath();
  std::string ResolveProjReferenceEvent(const std::string& fileName);
  void CopyConfigFiles(const TLoad& load);
  bool AddResourceList(const std::string& propName, const std::string& list, int kind, const std::string& projectDir,
                       TStringList& lines);
  void ReleaseFileLocks();

  std::string FResponseFileName;
  // The run's folder of the response file, removed when the run ends.
  std::unique_ptr<TTemporaryFolder> FResponseFolder;
  std::string FLoadingFile;
  std::vector<std::unique_ptr<TNamedMutex>> FFileLocks;
  std::mutex FOutputLock;
};

} // namespace Orvel
