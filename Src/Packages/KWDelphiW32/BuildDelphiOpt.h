/*
 * Declares the options object from two macro tables, so that one table entry yields the accessor
 * pair in the interface, the field with its default and the implementation, and for the published
 * table also the stored property. IDelphiCompilerOptions is what settings loaders fill and
 * GenerateCFG reads; TCustomDelphiCompilerOptions holds the data and TDelphiCompilerOptions adds
 * the stored form. To add an option, extend a table and then write its switch in GenerateCFG, as
 * nothing does that by itself. The SDK settings come in through a separate small interface, which
 * only the SDK lines use.
 */
#pragma once
// The compiler options of one compile action, every switch the command-line compilers take
// through their configuration file, and the generation of that file's lines (with the effective
// library path of the compile). The library settings that each IDE keeps in the current user's
// registry are read here too.
#include <array>
#include <memory>
#include <string>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

// Declared and not included: the functions below take the action by reference, for which the name
// is enough.
class TKWAction;

// Published properties in stored order: type, name, default.
#define KW_DELPHI_OPTION_PROPERTIES(X)                                                                          \
  X(bool, Optimisation, true)                                                                                   \
  X(TFieldAlign, RecordFieldAlign, fa8)                                                                         \
  X(bool, StackFrames, false)                                                                                   \
  X(bool, SafeDivide, false)                                                                                    \
  X(bool, VarStringChecks, true)                                                                                \
  X(bool, BoolEval, false)                                                                                      \
  X(bool, ExtendedSyntax, true)                                                                                 \
  X(bool, TypedPointers, false)                                                                                 \
  X(bool, OpenStrings, true)                                                                                    \
  X(bool, HugeStrings, true)                                                                                    \
  X(bool, AssignableConst, false)                                                                               \
  X(bool, StringChecks, true)                                                                                   \
  X(bool, RangeChecking, false)                                                                                 \
  X(bool, IOChecking, true)                                                                                     \
  X(bool, OverflowChecking, false)                                                                              \
  X(bool, DebugInfo, true)                                                                                      \
  X(bool, LocalSymbols, true)                                                                                   \
  X(bool, ReferenceInfo, true)                                                                                  \
  X(bool, DefinitionsOnly, true)                                                                                \
  X(bool, Assertions, true)                                                                                     \
  X(bool, UseDebugDCU, false)                                                                                   \
  X(TKWInlining, Inlining, inOn)                                                                                \
  X(bool, ShowHints, true)                                                                                      \
  X(bool, ShowWarnings, true)                                                                                   \
  X(int, Mapfile, 0)                                                                                            \
  X(bool, ConsoleApp, false)                                                                                    \
  X(bool, IncludeTD32, false)                                                                                   \
  X(bool, ExternalTD32, true)                                                                                   \
  X(bool, IncludeRemoteSymbols, false)                                                                          \
  X(int, LinkerOutput, 0)                                                                                       \
  X(bool, IncludeNamespaces, false)                                                                             \
  X(bool, ExportAllSymbols, false)                                                                              \
  X(bool, GenerateHPP, false)                                                                                   \
  X(uint32_t, MinStackSize, 16384)                                                                              \
  X(uint32_t, MaxStackSize, 1048576)                                                                            \
  X(uint32_t, ImageBase, 4194304)                                                                               \
  X(std::string, ExeDescription, "")                                                                            \
  X(std::string, OutputDir, "")                                                                                 \
  X(std::string, UnitOutputDir, "")                                                                             \
  X(std::string, BPLOutputDir, "")                                                                              \
  X(std::string, DCPOutputDir, "")                                                                              \
  X(std::string, BPIOutputDir, "")                                                                              \
  X(std::string, HPPOutputDir, "")                                                                              \
  X(std::string, OBJOutputDir, "")                                                                              \
  X(std::string, Conditionals, "")                                                                              \
  X(std::string, SearchPath, "")                                                                                \
  X(std::string, LibraryPath, "")                                                                               \
  X(std::string, UnitAliases, "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE;")       \
  X(std::string, Packages, "")                                                                                  \
  X(bool, UsePackages, false)                                                                                   \
  X(bool, AlwaysUseDOFSearchPath, false)                                                                        \
  X(bool, AlwaysUseDelphiLibraryPath, false)                                                                    \
  X(bool, AlwaysUseConditionalsFromDOF, false)                                                                  \
  X(std::string, NamespacePrefixes, "")                                                                         \
  X(std::string, DefaultNamespace, "")                                                                          \
  X(bool, GenerateDocumentation, false)                                                                         \
  X(bool, EmitRuntimeTypeInformation, false)                                                                    \
  X(TFrameWorkType, FrameworkType, TFrameWorkType::None)                                                        \
  X(std::string, CustomVCLStyles, "")

// Run-time members that are neither published nor stored.
#define KW_DELPHI_OPTION_RUNTIME(X)                                                                             \
  X(TCodeGearTriState, WarningsLevel, wsTrue)                                                                   \
  X(std::string, TargetExtension, "")                                                                           \
  X(std::string, ProjectIcon, "")                                                                               \
  X(bool, NoConfig, false)

// Turns a table entry into a pure getter and setter pair. The default is ignored here, since an
// interface holds no data. Getters return a copy, so a string obtained from one stays valid after
// the option changes.
#define KW_DELPHI_OPTION_ACCESSORS(Type, Name, Default)                                                        \
  virtual Type Get##Name() const = 0;                                                                           \
  virtual void Set##Name(const Type& value) = 0;

// Working through this interface lets the settings loaders fill either the options of an action or
// a temporary object from NewDelphiCompilerOptions.
struct IDelphiCompilerOptions : virtual ISerializable {
  ORVEL_INTERFACE(IDelphiCompilerOptions);
  static constexpr const char* kIID = "{8B84D36C-FE8A-4883-B68F-6CAA763CECA1}";
  // Both tables are expanded, so for a caller the stored and the run-time options look alike. Only
  // the first table is also used for the class table in the source file.
  KW_DELPHI_OPTION_PROPERTIES(KW_DELPHI_OPTION_ACCESSORS)
  KW_DELPHI_OPTION_RUNTIME(KW_DELPHI_OPTION_ACCESSORS)
  virtual bool GetAlignFields() const = 0;
  // A second view of RecordFieldAlign and not a value of its own, so setting it overwrites the
  // record alignment.
  virtual void SetAlignFields(const bool& value) = 0;
  // Lines such as "-w-UNSAFE_TYPE=0"; the setter copies the list.
  virtual const TStringList& GetCompilerWarnings() const = 0;
  // Replaces the whole list, including the three lines the constructor put there.
  virtual void SetCompilerWarnings(const TStringList& value) = 0;
  // With an empty list GenerateCFG writes no "-w" lines for single warnings; the general "-W"
  // switch is not affected.
  virtual void ClearCompilerWarnings() = 0;
  // The line has to keep the stored form, a three-character prefix, the name, "=" and the state,
  // because GenerateCFG cuts the name out by position. State 0 turns the warning off, 2 makes it
  // an error, and 1 turns it on.
  virtual void AddCompilerWarning(const std::string& line) = 0;
  // The SDK name the project stores for one platform, or an empty string when none was set.
  // GeneratePlatformSDKOptions then turns to the default SDK.
  virtual std::string GetPlatformSDK(TPlatform platform) const = 0;
  virtual void SetPlatformSDK(TPlatform platform, const std::string& value) = 0;
};

// The default from the table becomes the initial value of the field, so it must be valid for the
// entry's type.
#define KW_DELPHI_OPTION_FIELD(Type, Name, Default) Type F##Name = Default;
// The setters store the value without checking or changing it. Trimming, expanding variables and
// making folders absolute happen only in GenerateCFG, so the stored text keeps its variables.
#define KW_DELPHI_OPTION_IMPL(Type, Name, Default)                                                             \
  Type Get##Name() const override { return F##Name; }                                                           \
  void Set##Name(const Type& value) override { F##Name = value; }

// Holds the data behind the interface. The accessors come from the tables; only alignment, the
// warning list and the SDK names are written by hand, because they do not fit the pattern of one
// field with one default.
class TCustomDelphiCompilerOptions : public TSerializableObject, public virtual IDelphiCompilerOptions {
  ORVEL_CLASS(TCustomDelphiCompilerOptions, TSerializableObject)
public:
  // Replaces the empty LibraryPath from the table with the library path of the default compiler
  // version for Win32, so creating an object can read the registry.
  TCustomDelphiCompilerOptions();
  KW_DELPHI_OPTION_PROPERTIES(KW_DELPHI_OPTION_IMPL)
  KW_DELPHI_OPTION_RUNTIME(KW_DELPHI_OPTION_IMPL)
  // Aligning is the record alignment seen as a switch.
  bool GetAlignFields() const override { return FRecordFieldAlign != fa1; }
  // The exact size is lost in this direction: with fa4 stored, the getter gives true, and setting
  // that true again stores fa8. Code that copies both properties has to set RecordFieldAlign last.
  void SetAlignFields(const bool& value) override { FRecordFieldAlign = value ? fa8 : fa1; }
  // Gives access to the list itself and not to a copy, so the reference is valid only as long as
  // the object and shows later changes.
  const TStringList& GetCompilerWarnings() const override { return FCompilerWarnings; }
  void SetCompilerWarnings(const TStringList& value) override { FCompilerWarnings.Assign(value); }
  void ClearCompilerWarnings() override { FCompilerWarnings.Clear(); }
  void AddCompilerWarning(const std::string& line) override { FCompilerWarnings.Add(line); }
  // The platform is used as an array index without a range check, so it must be a real platform
  // value below kPlatformCount.
  std::string GetPlatformSDK(TPlatform platform) const override { return FPlatformSDK[platform]; }
  void SetPlatformSDK(TPlatform platform, const std::string& value) override { FPlatformSDK[platform] = value; }
  // The stored list, for the class table.
  TStringList* CompilerWarningsList() const { return const_cast<TStringList*>(&FCompilerWarnings); }

protected:
  // The fields get their table defaults before the constructor body runs, which is why the
  // constructor can then overwrite single ones.
  KW_DELPHI_OPTION_PROPERTIES(KW_DELPHI_OPTION_FIELD)
  KW_DELPHI_OPTION_RUNTIME(KW_DELPHI_OPTION_FIELD)
  TStringList FCompilerWarnings;
  // One SDK name for each platform, indexed by its enumerator value and empty at first. It is not
  // part of the tables, so the class table does not publish it.
  std::array<std::string, kPlatformCount> FPlatformSDK;
};

// The stored form inside a project.
class TDelphiCompilerOptions : public TCustomDelphiCompilerOptions {
  // Adds no data or behaviour. Its class table publishes the properties of the base class, which
  // makes it the class to register and to create.
  ORVEL_CLASS(TDelphiCompilerOptions, TCustomDelphiCompilerOptions)
};

// Gives a new object at each call, owned by the caller, with the constructor's library path and
// warnings already set. GenerateCFG uses it to read project settings apart from the options it was
// given.
std::shared_ptr<IDelphiCompilerOptions> NewDelphiCompilerOptions();

// The library settings each IDE keeps under HKEY_CURRENT_USER; empty when missing.
std::string LibraryRegistryKey(TCompilerVersion version, TPlatform platform);
// Returns the raw registry text, in which variables are not yet expanded. EffectiveLibraryPath
// expands them after joining all parts.
std::string GetLibraryPathFromRegistry(TCompilerVersion version, TPlatform platform);
// Read only when the options ask for debug units. An empty result leaves the library path as it
// is.
std::string GetDebugDCUPathFromRegistry(TCompilerVersion version, TPlatform platform);
// Gives an empty string without a lookup for versions before Delphi2010 or after Delphi13.
std::string GetTranslatedLibraryPathFromRegistry(TCompilerVersion version, TPlatform platform);

// What the configuration lines need of the compile action beyond a TKWAction: its platform SDK
// properties.
struct IKWPlatformSDKSettings {
  // Virtual, so that an implementation can be destroyed through this interface.
  virtual ~IKWPlatformSDKSettings() = default;
  // Decides which of the other getters are read: CustomSDK uses the three paths, ProjectSDK uses
  // none of them and takes the name from the project, and the remaining case uses the SDK file.
  virtual TPlatformSDKType GetPlatformSDKType() const = 0;
  // The SDK description file, from which the root, framework and library paths are then loaded.
  // Variables in it are expanded first, and one that does not resolve raises.
  virtual std::string GetPlatformSDKFile() const = 0;
  // Written as "--syslibroot" for a custom SDK.
  virtual std::string GetPlatformSDKSysRoot() const = 0;
  // Written only for Linux64, but expanded for each target of a custom SDK, so a variable that
  // does not resolve raises there too.
  virtual std::string GetPlatformSDKLibPath() const = 0;
  // The counterpart for the macOS targets, which get this path where Linux64 gets the library
  // path.
  virtual std::string GetPlatformSDKFrameworkPath() const = 0;
};

// Appends the configuration-file lines of one compile; raises on the failures the lines name.
void GenerateCFG(const IDelphiCompilerOptions& options, TKWAction& action, const IKWPlatformSDKSettings& sdk,
                 const std::string& projectFile, const std::string& settingsFile, TStringList& lines,
                 TCompilerVersion version, TPlatform platform, const std::string& configName);
// Adds two lines and returns true, or adds none and returns false when version or platform take no
// SDK switches or no project SDK is found. GenerateCFG ignores the result, so a missing SDK name
// does not stop the compile, whereas a failed expansion does raise.
bool GeneratePlatformSDKOptions(TKWAction& action, const IKWPlatformSDKSettings& sdk, const std::string& projectFile,
                                const std::string& settingsFile, TStringList& lines, TCompilerVersion version,
                                TPlatform platform, const std::string& configName);
// Returns the given prefixes in their order, followed by those the platform and framework need and
// that are not there yet. Passing the result in again adds nothing more.
std::string EnsureNamespaces(const std::string& prefixes, TFrameWorkType framework, TPlatform platform);

} // namespace Orvel

namespace Orvel::BuildDelphiOpt {

// Registers TDelphiCompilerOptions with the serialization registry (once).
void UnitInitialization();

} // namespace Orvel::BuildDelphiOpt
