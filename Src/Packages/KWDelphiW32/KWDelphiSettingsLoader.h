#pragma once
// Loaders that copy a project's IDE settings (".dof", ".bdsproj", ".dproj") into compiler options,
// the table of compiler warnings they all read, and the factories that pick a loader for a
// compiler version.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Packages/KWDelphiW32/BuildDelphiOpt.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

struct IXMLDOMDocument2;

struct IKWDelphiSettingsLoader : virtual IInterface {
  ORVEL_INTERFACE(IKWDelphiSettingsLoader);
  // Groups not in `settings` stay untouched; false with the reason in errorMsg on failure.
  virtual bool LoadSettings(const std::string& projectFile, TKWUseProjectSettings settings,
                            const std::string& configName, const std::string& platformName,
                            IDelphiCompilerOptions& options, std::string& errorMsg) = 0;
  virtual bool LoadKestrumSettings(const std::string& projectFile, const std::string& platformName, TStringList& values,
                                   std::string& errorMsg) = 0;
};

struct IKWDelphiRIDLLocator : virtual IInterface {
  ORVEL_INTERFACE(IKWDelphiRIDLLocator);
  virtual bool GetRIDLFileName(const std::string& projectFile, std::string& ridlFile, std::string& errorMsg) = 0;
};

struct IKWDelphiProjectResourcesLoader : virtual IInterface {
  ORVEL_INTERFACE(IKWDelphiProjectResourcesLoader);
  virtual bool GetProjectResources(const std::string& projectFile, TStringList& resources, std::string& errorMsg) = 0;
};

// One row of the warnings table: the name in lines and .dproj elements, the .dof and .bdsproj
// key, and whether the .dof loader reads it.
struct TDelphiWarning {
  const char* Name;
  const char* Key;
  bool InDof;
};
// Rows 1 to 80 in reading order (row 56 repeats row 41).
const TDelphiWarning* DelphiWarnings(int& count);

class TKWDelphiSettingsLoaderBase : public virtual IKWDelphiSettingsLoader {
public:
  explicit TKWDelphiSettingsLoaderBase(TCompilerVersion version) : FCompilerVersion(version) {}
  bool LoadKestrumSettings(const std::string&, const std::string&, TStringList&, std::string&) override { return false; }

protected:
  // The settings file's document, none when the file does not exist; raises "Error loading
  // settings file : " with the parser's reason.
  std::shared_ptr<IXMLDOMDocument2> LoadDocument(const std::string& fileName, bool msbuild) const;
  TCompilerVersion FCompilerVersion;
};

class TKWDelphiSettingsLoaderDOF : public TKWDelphiSettingsLoaderBase {
public:
  using TKWDelphiSettingsLoaderBase::TKWDelphiSettingsLoaderBase;
  bool LoadSettings(const std::string& projectFile, TKWUseProjectSettings settings, const std::string& configName,
                    const std::string& platformName, IDelphiCompilerOptions& options, std::string& errorMsg) override;
};

class TKWDelphiSettingsLoaderXML : public TKWDelphiSettingsLoaderBase {
public:
  using TKWDelphiSettingsLoaderBase::TKWDelphiSettingsLoaderBase;
  virtual std::string GetPersonality() const = 0;
};

class TKWDelphiSettingsLoaderBDSPROJ : public TKWDelphiSettingsLoaderXML {
public:
  using TKWDelphiSettingsLoaderXML::TKWDelphiSettingsLoaderXML;
  bool LoadSettings(const std::string& projectFile, TKWUseProjectSettings settings, const std::string& configName,
                    const std::string& platformName, IDelphiCompilerOptions& options, std::string& errorMsg) override;
  std::string GetPersonality() const override { return "Delphi.Personality"; }
};

class TKWDelphiSettingsLoaderCGPROJ : public TKWDelphiSettingsLoaderXML {
public:
  using TKWDelphiSettingsLoaderXML::TKWDelphiSettingsLoaderXML;
  bool LoadSettings(const std::string& projectFile, TKWUseProjectSettings settings, const std::string& configName,
                    const std::string& platformName, IDelphiCompilerOptions& options, std::string& errorMsg) override;
  std::string GetPersonality() const override { return "Delphi.Personality"; }
};

// The C++Builder output text ("all", "", "J", "JP...") decoded into the linker options.
void DecodeCBuilderOutput(const std::string& text, IDelphiCompilerOptions& options);
// The ".dof"/".dproj" "Y" and "SymbolReferenceInfo" number: 0, 1 or 2 set the two flags.
void ApplyReferenceInfo(int value, IDelphiCompilerOptions& options);
// "A"/"Alignment": 1, 2, 4, 8 set the record alignment; any other value leaves it.
void ApplyAlignment(int value, IDelphiCompilerOptions& options);

// The ".dproj" switches from "LongStrings" to "SymbolReferenceInfo", which the Delphi 2007 and
// the 2009+ loaders read alike.
template <class Flag, class Num>
void ReadDProjSwitches(IDelphiCompilerOptions& o, const Flag& flag, const Num& num) {
  o.SetHugeStrings(flag("LongStrings", true));
  o.SetIOChecking(flag("IOChecking", true));
  o.SetAssignableConst(flag("WriteableConstants", false));
  o.SetLocalSymbols(flag("LocalDebugSymbols", true));
  o.SetOptimisation(flag("Optimize", true));
  o.SetOpenStrings(flag("OpenStringParams", true));
  o.SetOverflowChecking(flag("IntegerOverflowCheck", false));
  o.SetRangeChecking(flag("RangeChecking", false));
  o.SetTypedPointers(flag("TypedAtParameter", false));
  o.SetSafeDivide(flag("PentiumSafeDivide", false));
  o.SetVarStringChecks(flag("StrictVarStrings", true));
  o.SetStackFrames(flag("GenerateStackFrames", false));
  o.SetExtendedSyntax(flag("ExtendedSyntax", true));
  o.SetReferenceInfo(flag("SymbolReferenceInfo", true));
  ApplyReferenceInfo(num("SymbolReferenceInfo", 1), o);
}

// None for the C++Builder versions.
std::shared_ptr<IKWDelphiSettingsLoader> CreateSettingsLoader(TCompilerVersion version);
std::shared_ptr<IKWDelphiRIDLLocator> CreateRIDLLocator(TCompilerVersion version);
std::shared_ptr<IKWDelphiProjectResourcesLoader> CreateProjectResourceLoader(TCompilerVersion version);

} // namespace Orvel
