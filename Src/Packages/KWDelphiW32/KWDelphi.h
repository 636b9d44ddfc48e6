/*
 * Declares the script functions that convert Delphi version names and, in two layers, the action
 * that compiles a Delphi project. The lower class holds the settings, the separate build steps and
 * the run's counters; the upper one adds only accessors that forward to the options object. A run
 * starts in Execute, and the private steps share its state through one TRun passed by reference.
 * Compiler output arrives through the standard output and error callbacks, and the message counts
 * end up in atomic counters that can be read at any time. Settings are spread over plain fields,
 * FOptions and FVersionInfo, so a change has to go to the place that owns the value.
 */
#pragma once
// The package's script-facing pieces: the global functions that convert between version names,
// and the registration of the IDE variables and the compile action's script constants.
#include <string>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.h"

namespace Orvel {

// Declared in the outer namespace on purpose of lookup: RegisterActions sits in Orvel::KWDelphi
// and finds this name from there, while a declaration inside that namespace would create a
// different type. A forward declaration is enough because only a pointer is used.
struct IPackageLoadContext;

// Versions and platforms cross to scripts as plain int, not as the enums, which leaves room for -1
// as "no match". Failure looks different from method to method: the string conversion raises or
// gives an empty string, while KestrumCompilerToDelphiCompilerVersion gives -1, so a script has to
// test each in its own way.
class TDelphiGlobalWrapper : public TGlobalWrapper {
  ORVEL_CLASS(TDelphiGlobalWrapper, TGlobalWrapper)
public:
  // "DelphiXE7" -> "XE7", "Delphi10Berlin" -> "10.1", "Delphi11" -> "11"; versions before
  // DelphiXE2 raise "Invalid Delphi Compiler Version : "; an unknown name gives "".
  std::string DelphiToKestrumCompilerVersionString(const std::string& value);
  // "10.4" -> Delphi10_4, "XE2" -> DelphiXE2; -1 when nothing matches.
  int KestrumCompilerToDelphiCompilerVersion(const std::string& value);
  int StringToDelphiCompilerVersion(const std::string& value);
  int StringToDelphiPlatform(const std::string& value);
};

} // namespace Orvel

namespace Orvel::KWDelphi {

// The IDE variables, then the compile action's constants (the action itself comes with it).
void RegisterActions(IPackageLoadContext* context);

} // namespace Orvel::KWDelphi

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/ProjectObjects/Orvel.VersionInfo.h"
#include "Packages/KWDelphiW32/BuildDelphiOpt.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

// The compile action: builds one ".dpr", ".dpk" or ".pas" with the command-line compiler of an
// IDE version, around it loading the project's settings, writing resources and the compiler's
// configuration file, counting the compiler's messages, and putting back every file it changed.
class TCustomDelphiCompilerAction : public TKWAction,
                                    public virtual IStdIOCallback,
                                    public virtual IKWTimeoutAction,
                                    public virtual IOwnsVariableNamespace,
                                    public virtual IKWPlatformSDKSettings {
  ORVEL_CLASS(TCustomDelphiCompilerAction, TKWAction)
public:
  // FOptions, FNameSpace and FDelphiVersion have no useful initial value in the class body, and
  // the inline accessors use FOptions without a null test, so these must be set before any
  // property is touched.
  TCustomDelphiCompilerAction();
  ~TCustomDelphiCompilerAction() override;

  // ---- TKWAction
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\Delphi.html"; }
  int GetHelpTopicID() const override { return 650; }
  // Fixed at true because it tells whether a time limit is possible at all; whether one is wanted
  // is GetEnableTimeout, which follows FEnableTimeout and starts out false.
  bool GetCanTimeout() const override { return true; }
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const override { return FNameSpace; }
  bool IsVariableDefined(const std::string& name) override;
  bool GetLocalVariableValue(const std::string& name, Variant& value) override;
  bool GetLocalVariableValueAsString(const std::string& name, std::string& value) override;
  void ResetLocalVariables() override;
  std::string ActionExpandExpression(const std::string& value) override;
  void SetParent(const std::shared_ptr<IKWAction>& value) override;
  void HandleParentChanged() override { UpdateNamespaceParent(); }
  // HandleParentChanged forwards here on each parent change, so this can run many times in the
  // action's life and has to stay repeatable.
  void UpdateNamespaceParent() override;

  // ---- IStdIOCallback
  bool RequiresSync() override { return false; }
  // RequiresSync returns false, so this must not count on running in the thread that called
  // Execute. State it shares with that thread needs to be atomic or locked, as the counters are.
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;
  void OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) override;

  // ---- IKWTimeoutAction
  bool GetEnableTimeout() const override { return FEnableTimeout; }
  void SetEnableTimeout(bool value) override { FEnableTimeout = value; }
  int GetTimeoutLength() const override { return static_cast<int>(FTimeoutLength); }
  // The interface speaks int while the field is unsigned, so the two casts have to stay a pair: 30
  // is stored as 30 and read back as 30. No range is checked here.
  void SetTimeoutLength(int value) override { FTimeoutLength = static_cast<uint32_t>(value); }

  // ---- IKWPlatformSDKSettings
  TPlatformSDKType GetPlatformSDKType() const override { return FPlatformSDKType; }
  std::string GetPlatformSDKFile() const override { return FPlatformSDKFile; }
  std::string GetPlatformSDKSysRoot() const override { return FPlatformSDKSysRoot; }
  std::string GetPlatformSDKLibPath() const override { return FPlatformSDKLibPath; }
  std::string GetPlatformSDKFrameworkPath() const override { return FPlatformSDKFrameworkPath; }

  // ---- Properties with rules of their own
  TCompilerVersion GetDelphiVersion() const { return FDelphiVersion; }
  void SetDelphiVersion(TCompilerVersion value);
  TPlatform GetPlatform() const { return FPlatform; }
  // The platform counts only together with the version: with DelphiXE, GetPlatformName gives
  // "Win32" whatever is stored here, and with an older version it gives an empty string.
  void SetPlatform(TPlatform value);
  std::string GetConfigName() const { return FConfigName; }
  void SetConfigName(const std::string& value);
  // The ordinal, with Delphi 13 as 37; "Invalid compiler version : " outside 0 to 30.
  int GetCompilerVersion() const;
  // The int is not simply a cast of TCompilerVersion. Delphi 13 reads as 37, which lies beyond the
  // ordinals 0 to 30, so convert through this pair of methods and never with a static_cast.
  void SetCompilerVersion(int value);
  bool GetUpdateDofFile() const { return FUpdateDofFile; }
  void SetUpdateDofFile(bool value);
  bool GetUpdateVersionInfoKeys() const { return FUpdateVersionInfoKeys; }
  // Keeps the rule that keys are updated only when the DOF file is. With FUpdateDofFile false,
  // passing true stores false and raises no error, so SetUpdateDofFile(true) has to come first;
  // setting it afterwards does not bring the lost true back.
  void SetUpdateVersionInfoKeys(bool value) { FUpdateVersionInfoKeys = value && FUpdateDofFile; }
  TKWDelphiResourceCompiler GetResourceCompilerType() const { return FResourceCompilerType; }
  void SetResourceCompilerType(TKWDelphiResourceCompiler value);
  // NoConfig and CustomVCLStyles have no field in the action. They live in FOptions, so a value
  // set through Options() shows up here at once.
  bool GetNoConfig() const { return FOptions->GetNoConfig(); }
  void SetNoConfig(bool value) { FOptions->SetNoConfig(value); }
  std::string GetCustomVCLStyles() const { return FOptions->GetCustomVCLStyles(); }
  void SetCustomVCLStyles(const std::string& value) { FOptions->SetCustomVCLStyles(value); }
  // Each counter is read atomically, but the four getters together are no snapshot: during a run,
  // a line may be counted between two calls. Compare the totals only after the compiler has ended.
  int GetErrorCount() const { return FErrors.load(); }
  int GetWarningCount() const { return FWarnings.load(); }
  int GetHintCount() const { return FHints.load(); }
  int GetLineCount() const { return FLines.load(); }
  TKWUseProjectSettings GetUseProjectSettings() const { return FUseProjectSettings; }
  void SetUseProjectSettings(TKWUseProjectSettings value) { FUseProjectSettings = value; }
  TSet<TKWUseProjectSetting> GetUseProjectSettingsSet() const { return TSet<TKWUseProjectSetting>::FromBits(FUseProjectSettings); }
  // The set and the integer mask are two views of one field. Assigning a set replaces the whole
  // mask, so to add one setting, read the set, add to it and write it back. The starting mask 0
  // has no setting on.
  void SetUseProjectSettingsSet(TSet<TKWUseProjectSetting> value) { FUseProjectSettings = static_cast<TKWUseProjectSettings>(value.Bits()); }
  // "Win32" for DelphiXE, the platform's name from DelphiXE2 on, empty before.
  std::string GetPlatformName() const;

  // Copies the pointer, not the options. A caller's changes therefore reach the action, even
  // though this method is const, and the options object may outlive the action.
  std::shared_ptr<IDelphiCompilerOptions> Options() const { return FOptions; }
  // A reference into the action, valid only as long as the action lives. Writing through it
  // bypasses the action's own setters, such as SetAutoIncBuild and SetCodePage.
  TVersionInfoContainer& VersionInfo() { return FVersionInfo; }
  TObject* GetOptionsObject() const;

  // Version-information properties, kept in the container.
#define KW_DELPHI_VERSION_INFO(X)                                                                               \
  X(bool, IncludeVerInfo, GetIncludeVerInfo, SetIncludeVerInfo)                                                 \
  X(int, MajorVersion, GetMajorVersion, SetMajorVersion) X(int, MinorVersion, GetMinorVersion, SetMinorVersion)  \
  X(int, ReleaseVersion, GetReleaseVersion, SetReleaseVersion) X(int, BuildVersion, GetBuildVersion, SetBuildVersion) \
  X(bool, IsDebug, GetIsDebugFlag, SetIsDebugFlag) X(bool, IsPreRelease, GetIsPreReleaseFlag, SetIsPreReleaseFlag) \
  X(bool, IsSpecial, GetIsSpecialFlag, SetIsSpecialFlag) X(bool, IsPrivate, GetIsPrivateFlag, SetIsPrivateFlag)  \
  X(bool, IsDLL, GetIsDLLFileType, SetIsDLLFileType) X(int, Locale, GetLocale, SetLocale)                       \
  X(bool, AutoUpdateFileVersion, GetAutoUpdateFileVersionString, SetAutoUpdateFileVersionString)               \
  X(bool, AutoUpdateProductVersion, GetAutoUpdateProductVersionString, SetAutoUpdateProductVersionString)      \
  X(bool, LinkProductVersionToFileVersion, GetLinkFileAndProductVersion, SetLinkFileAndProductVersion)         \
  X(bool, IncludeCompileDate, GetIncludeCompileDate, SetIncludeCompileDate)
// Turns one list entry into a getter and a setter. X(bool, IsDLL, GetIsDLLFileType,
// SetIsDLLFileType) gives GetVIIsDLL and SetVIIsDLL, which call the two container methods. The
// container's names often differ from the property's, hence the four arguments.
#define KW_DELPHI_VERSION_INFO_ACCESSORS(Type, Name, Getter, Setter)                                           \
  Type GetVI##Name() const { return FVersionInfo.Getter(); }                                                    \
  void SetVI##Name(Type value) { FVersionInfo.Setter(value); }
  // Only the accessor macro is undefined after this; the list stays defined, so code that includes
  // this header can expand it again with a four-argument macro of its own and stay in step with
  // these accessors.
  KW_DELPHI_VERSION_INFO(KW_DELPHI_VERSION_INFO_ACCESSORS)
#undef KW_DELPHI_VERSION_INFO_ACCESSORS
  bool GetAutoIncBuild() const { return FVersionInfo.GetAutoIncBuild(); }
  // Kept out of the macro list because list setters write straight to the container, while this
  // one and SetCodePage have bodies of their own that a list entry would skip.
  void SetAutoIncBuild(bool value);
  int GetCodePage() const { return FVersionInfo.GetCodePage(); }
  void SetCodePage(int value);
  std::string GetVersionInfoKeys() const { return FVersionInfo.GetVersionInfoKeys(); }
  void SetVersionInfoKeys(const std::string& value) { FVersionInfo.SetVersionInfoKeys(value); }

  // ---- Script methods
  void SetVersionInfoKey(const std::string& name, const std::string& value) { FVersionInfo.SetVersionInfoKey(name, value); }
  std::string GetVersionInfoKey(const std::string& name) const;
  void ReloadPackageList();
  void SetDelphiVariable(int version, const std::string& name, const std::string& value);

  // ---- Steps, public for the pages and the tests
  std::string GetCompilerCommandLine(const std::string& projectFile, const std::string& extra,
                                     const std::string& eurekaDelphiCompiler) const;
  bool GenerateResource(const std::string& projectFile, const std::string& startingDir);
  // Mind the argument order. Here the script comes before the resource file, while the three
  // methods that choose a resource compiler take the resource file first. All are strings, so a
  // swap compiles without complaint. GenerateResource likewise takes the project file before the
  // starting directory, unlike the steps that begin with the directory.
  bool CompileResource(const std::string& startingDir, const std::string& script, const std::string& resFile);
  // This and the two methods after it share one signature: exe and params are non-const references
  // that carry the result out, and resFile and script are inputs. Keep the three alike, so that
  // the choice of compiler changes only which one is called.
  void GetBorlandResourceCompiler(std::string& exe, std::string& params, const std::string& resFile,
                                  const std::string& script);
  void GetMicrosoftResourceCompiler(std::string& exe, std::string& params, const std::string& resFile,
                                    const std::string& script);
  void GetOtherResourceCompiler(std::string& exe, std::string& params, const std::string& resFile,
                                const std::string& script);
  bool DoCompileProjectResources(const std::string& startingDir, const std::string& settingsFile);
  bool DoTypeLibGen(const std::string& startingDir, const std::string& settingsFile);
  bool DoUpdatePackageSource(const std::string& packageFile);
  bool DoSetVersionNumbersEvent();
  // The line the options give a package directive, or empty when the name is not one of them.
  std::string PackageDirective(const std::string& name) const;

protected:
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;

public:
  // Published properties bound straight to their fields.
  std::string FProjectFile, FSettingsFile, FStartingDir;
  TFrameWorkType FFrameWorkType = TFrameWorkType::VCL;
  bool FBuildAll = true;
  std::string FExtraCommandline;
  bool FVerboseOutput = false;
  bool FUseEurekaLogCompiler = false, FEurekalogVerboseLogging = false;
  bool FUseFastDCCCompiler = false;
  std::string FFastDCCOptions;
  bool FUse64bitCompiler = false, FWorkAroundD5Bug = false, FKeepCFG = false;
  bool FEnableTimeout = false;
  uint32_t FTimeoutLength = 1;
  bool FWarningsAsError = false, FHintsAsError = false, FAllowImplicitImport = true;
  bool FRegenerateResource = true;
  std::string FIconFile;
  bool FIncludeManifest = false;
  std::string FManifestFile;
  std::string FResourceCompilerPath, FResourceCompilerOptions;
  bool FCompileProjectResources = false, FCompileRIDL = true, FRIDLOutputSameFolder = true;
  std::string FGenTLBOptions;
  bool FUpdatePackageSource = false, FUseVersionFromDOF = false;
  bool FUsePropertySet = false;
  std::string FVersionInfoPropertySetName;
  bool FDebugVersionNumbers = false;
  // The platform SDK getters return this field and the four strings as stored, with no fallback,
  // so callers see empty strings until something is set.
  TPlatformSDKType FPlatformSDKType = ProjectSDK;
  std::string FPlatformSDKFile, FPlatformSDKSysRoot, FPlatformSDKLibPath, FPlatformSDKFrameworkPath;

private:
  // Only named here, so its members can change without touching this header or recompiling the
  // code that includes it. Keeping one run's state in it, apart from the counters and start time,
  // stops that state from leaking into the next run.
  struct TRun;
  bool RunCompile(TRun& run);
  bool OutputCFG(TRun& run);
  // Takes the same TRun as the steps before it, so what a step changes and wants undone has to be
  // recorded there. It returns nothing, so it cannot report a failure through a result.
  void CleanUp(TRun& run);
  bool SelectCompiler(TRun& run);
  // A timeout is reported through timedOut, apart from the returned code, so callers have to look
  // at both. LogTimeout takes the same flag.
  uint32_t RunTool(const std::string& exe, const std::string& params, const std::string& dir, bool fullTimeout,
                   bool& timedOut);
  void LogTimeout(bool timedOut);
  // A tool run in a message group of its own, logging okText or failText by its exit code.
  bool RunStep(const std::string& group, const std::string& exe, const std::string& params, const std::string& dir,
               bool logParams, const char* okText, const char* failText);
  // The code is passed by value, so the caller has to go on with the returned one; the argument
  // itself stays as it was.
  int ApplyResultChecks(int code);
  void SendCompilerMetrics();
  void HandleOutputLine(const std::string& line);
  // The event's parameters when it has a script to run, else none.
  std::shared_ptr<IKWActionScriptParams> EventParams(const char* name);
  // Second half of a pair: EventParams is asked first with the same name, the caller fills in the
  // values, and the parameters are then passed here. Since EventParams can give none, test its
  // result before setting a value on it.
  void RunEvent(const char* name, const std::shared_ptr<IKWActionScriptParams>& params);
  void UpdateVariableNameSpace();
  bool ValidateOutputDirectories();

  // Must never be null while the action is in use, since the forwarding accessors here and in
  // TDelphiCompilerAction dereference it directly.
  std::shared_ptr<IDelphiCompilerOptions> FOptions;
  TVersionInfoContainer FVersionInfo;
  std::shared_ptr<IVariableNameSpace> FNameSpace;
  TCompilerVersion FDelphiVersion;
  TPlatform FPlatform = Win32;
  std::string FConfigName = "Release";
  TKWUseProjectSettings FUseProjectSettings = 0;
  bool FUpdateDofFile = false, FUpdateVersionInfoKeys = false;
  TKWDelphiResourceCompiler FResourceCompilerType = rcBorland;
  bool FLoading = false;
  // One run's counters; the output callbacks may run on the process's reader side.
  std::atomic<int> FWarnings{0}, FHints{0}, FErrors{0}, FLines{0}, FImplicitImports{0};
  // A steady clock does not jump when the system time is changed, so differences from it are true
  // durations; it cannot be turned into a calendar time.
  std::chrono::steady_clock::time_point FStarted;
};

// The stored class: the options object's switches as properties of the action.
class TDelphiCompilerAction : public TCustomDelphiCompilerAction {
  ORVEL_CLASS(TDelphiCompilerAction, TCustomDelphiCompilerAction)
public:
// Adds no storage: both accessors go through Options(), so the base class sees each change at
// once. Name forms the accessor and OptName the options object's method. The two differ only for
// NamspacePrefixes, where GetOptNamspacePrefixes calls GetNamespacePrefixes, so renaming the first
// also renames the accessors.
#define KW_DELPHI_ACTION_OPTION(Type, Name, OptName)                                                           \
  Type GetOpt##Name() const { return Options()->Get##OptName(); }                                               \
  void SetOpt##Name(Type value) { Options()->Set##OptName(value); }
// Each entry takes a type, a property name and an options name. A type holding a comma outside
// parentheses, such as a two-argument template, would split into extra arguments and needs an
// alias. Each line but the last must end in a backslash.
#define KW_DELPHI_ACTION_OPTIONS(X)                                                                             \
  X(bool, Optimisation, Optimisation) X(bool, AlignFields, AlignFields) X(bool, StackFrames, StackFrames)       \
  X(bool, SafeDivide, SafeDivide) X(bool, VarStringChecks, VarStringChecks) X(bool, BoolEval, BoolEval)         \
  X(bool, ExtendedSyntax, ExtendedSyntax) X(bool, TypedPointers, TypedPointers) X(bool, OpenStrings, OpenStrings) \
  X(bool, HugeStrings, HugeStrings) X(bool, AssignableConst, AssignableConst) X(bool, RangeChecking, RangeChecking) \
  X(bool, IOChecking, IOChecking) X(bool, OverflowChecking, OverflowChecking) X(bool, DebugInfo, DebugInfo)     \
  X(bool, LocalSymbols, LocalSymbols) X(bool, ReferenceInfo, ReferenceInfo)                                     \
  X(bool, DefinitionsOnly, DefinitionsOnly) X(bool, Assertions, Assertions) X(bool, UseDebugDCU, UseDebugDCU)   \
  X(bool, ShowHints, ShowHints) X(bool, ShowWarnings, ShowWarnings) X(int, Mapfile, Mapfile)                    \
  X(bool, ConsoleApp, ConsoleApp) X(bool, IncludeTD32, IncludeTD32)                                             \
  X(bool, IncludeRemoteSymbols, IncludeRemoteSymbols) X(int, LinkerOutput, LinkerOutput)                        \
  X(bool, IncludeNamespaces, IncludeNamespaces) X(bool, ExportAllSymbols, ExportAllSymbols)                     \
  X(bool, GenerateHPP, GenerateHPP) X(uint32_t, MinStackSize, MinStackSize) X(uint32_t, MaxStackSize, MaxStackSize) \
  X(uint32_t, ImageBase, ImageBase) X(std::string, ExeDescription, ExeDescription)                              \
  X(std::string, OutputDir, OutputDir) X(std::string, UnitOutputDir, UnitOutputDir)                             \
  X(std::string, BPLOutputDir, BPLOutputDir) X(std::string, DCPOutputDir, DCPOutputDir)                         \
  X(std::string, BPIOutputDir, BPIOutputDir) X(std::string, HPPOutputDir, HPPOutputDir)                         \
  X(std::string, OBJOutputDir, OBJOutputDir) X(std::string, NamspacePrefixes, NamespacePrefixes)                \
  X(std::string, Conditionals, Conditionals) X(std::string, SearchPath, SearchPath)                             \
  X(std::string, LibraryPath, LibraryPath) X(std::string, UnitAliases, UnitAliases) X(std::string, Packages, Packages) \
  X(bool, UsePackages, UsePackages) X(bool, AlwaysUseDOFSearchPath, AlwaysUseDOFSearchPath)                     \
  X(bool, AlwaysUseDelphiLibraryPath, AlwaysUseDelphiLibraryPath)                                               \
  X(bool, AlwaysUseConditionalsFromDOF, AlwaysUseConditionalsFromDOF) X(bool, StringChecks, StringChecks)       \
  X(bool, EmitRuntimeTypeInformation, EmitRuntimeTypeInformation)
  // For example, X(int, Mapfile, Mapfile) becomes GetOptMapfile, returning
  // Options()->GetMapfile(), and SetOptMapfile, calling Options()->SetMapfile(value).
  KW_DELPHI_ACTION_OPTIONS(KW_DELPHI_ACTION_OPTION)
};

// Lines the compiler writes: each counts by the message forms it holds.
struct TCompilerLineCounts {
  // These start at 0 so a line without messages adds nothing when summed. Lines differs: it has to
  // be tested for -1 before use, because 0 is a possible count. A line holding "1234 lines, "
  // gives 1234.
  int Warnings = 0, Hints = 0, Errors = 0, ImplicitImports = 0;
  // The number before " lines, " (or " zeilen, "), -1 when the line is no summary.
  int Lines = -1;
};
// A free function with no access to the action, so the setting for implicit imports has to be
// passed in. It returns the counts for one line and leaves adding them up to the caller, which
// also lets it be tried on sample lines without running a compiler.
TCompilerLineCounts CountCompilerLine(const std::string& line, bool countImplicitImports);

} // namespace Orvel
