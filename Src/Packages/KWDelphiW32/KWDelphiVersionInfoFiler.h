/*
 * Declares a load and save contract and the tree of classes that fulfil it for different project
 * files. The base class keeps what a filer is built with: compiler version, expansion callback,
 * configuration and platform. One branch derives straight from it, while the XML branch adds a
 * document held by the object and typed helpers keyed by section and name. The factory hands out
 * the interface type, so a caller need not know which class it got.
 */
#pragma once
// Version information of a project (numbers, flags, locale, code page and string keys) read from
// and written to its IDE settings file, in the format of one IDE generation.
#include <functional>
#include <memory>
#include <string>

#include "Core/ProjectObjects/Orvel.VersionInfo.h"
#include "Packages/KWDelphiW32/KWCodeGearSettingsLoader.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

using TExpandExpressionProc = std::function<std::string(const std::string&)>;

struct IKWDelphiVersionInfoFiler : virtual IInterface {
  ORVEL_INTERFACE(IKWDelphiVersionInfoFiler);
  virtual bool LoadVersionInfo(const std::string& projectFile, IWritableVersionInformation& info,
                               std::string& errorMsg, bool numbersOnly) = 0;
  virtual bool SaveVersionInfo(const std::string& projectFile, IVersionInformation& info, std::string& errorMsg,
                               bool numbersOnly) = 0;
};

class TKWBaseVersionInfoFiler : public virtual IKWDelphiVersionInfoFiler {
public:
  // The configuration name comes before the platform here, while CreateVersionInfoFiler takes the
  // platform first. Both are strings, so swapped arguments still compile.
  TKWBaseVersionInfoFiler(TCompilerVersion version, TExpandExpressionProc expand, std::string configName,
                          std::string platform);

protected:
  // Needs a callback that is set, because calling an empty std::function throws
  // std::bad_function_call.
  std::string Expand(const std::string& value) const { return FExpandProc(value); }
  const std::string& ConfigName() const { return FConfigName; }
  // Members are initialised in this declaration order, not in the order of the constructor's
  // parameters, so no initialiser may depend on a member declared below it.
  TExpandExpressionProc FExpandProc;
  TCompilerVersion FCompilerVersion;
  std::string FPlatform;
  std::string FConfigName;
};

class TKWDOFVersionInfoFiler : public TKWBaseVersionInfoFiler {
public:
  using TKWBaseVersionInfoFiler::TKWBaseVersionInfoFiler;
  bool LoadVersionInfo(const std::string& projectFile, IWritableVersionInformation& info, std::string& errorMsg,
                       bool numbersOnly) override;
  bool SaveVersionInfo(const std::string& projectFile, IVersionInformation& info, std::string& errorMsg,
                       bool numbersOnly) override;
};

class TKWXMLVersionInfoFiler : public TKWBaseVersionInfoFiler {
public:
  using TKWBaseVersionInfoFiler::TKWBaseVersionInfoFiler;
  bool LoadVersionInfo(const std::string& projectFile, IWritableVersionInformation& info, std::string& errorMsg,
                       bool numbersOnly) override;
  bool SaveVersionInfo(const std::string& projectFile, IVersionInformation& info, std::string& errorMsg,
                       bool numbersOnly) override;

protected:
  // The leading dot is part of the result, as in ".dproj". Being pure, it keeps this class
  // abstract until a subclass names its file type.
  virtual const char* Extension() const = 0;
  virtual bool LoadDocument(const std::string& fileName, std::string& errorMsg);
  bool GetBoolValue(const std::string& section, const std::string& name, bool def);
  int GetIntValue(const std::string& section, const std::string& name, int def);
  std::string GetStringValue(const std::string& section, const std::string& name, const std::string& def);
  void UpdateIntValue(const std::string& section, const std::string& name, int value);
  void UpdateBoolValue(const std::string& section, const std::string& name, bool value);
  void UpdateStringValue(const std::string& section, const std::string& name, const std::string& value);
  // Value template, section, keys template and keys section of the version; "Invalid delphi
  // version" for the others.
  void Templates(std::string& value, std::string& section, std::string& keys, std::string& keysSection) const;

  // Null in a new filer. The section and name helpers take no document argument, so the document
  // is state of the object and one filer can't serve two projects at the same time.
  std::shared_ptr<IXMLDOMDocument2> FXMLDoc;
  bool FUseAltXPath = false;
};

class TKWBDSProjVersionInfoFiler : public TKWXMLVersionInfoFiler {
public:
  using TKWXMLVersionInfoFiler::TKWXMLVersionInfoFiler;

protected:
  const char* Extension() const override { return ".bdsproj"; }
};

class TKWDProjVersionInfoFiler : public TKWXMLVersionInfoFiler {
public:
  using TKWXMLVersionInfoFiler::TKWXMLVersionInfoFiler;

protected:
  const char* Extension() const override { return ".dproj"; }
  // Virtual in the base, so a call to LoadDocument from the inherited load or save code lands here
  // for this class and for the XE2 one below.
  bool LoadDocument(const std::string& fileName, std::string& errorMsg) override;
};

// Replaces both public calls, so the XML base's versions run for this class only if they are
// called explicitly. The unique_ptr member also makes it non-copyable, unlike its parents.
class TKWDProjVersionInfoFilerXE2 : public TKWDProjVersionInfoFiler {
public:
  TKWDProjVersionInfoFilerXE2(TCompilerVersion version, TExpandExpressionProc expand, std::string configName,
                              std::string platform);
  bool LoadVersionInfo(const std::string& projectFile, IWritableVersionInformation& info, std::string& errorMsg,
                       bool numbersOnly) override;
  bool SaveVersionInfo(const std::string& projectFile, IVersionInformation& info, std::string& errorMsg,
                       bool numbersOnly) override;

private:
  bool Open(const std::string& projectFile, std::string& errorMsg, std::string& key);
  std::unique_ptr<TKWCodeGearSettingsLoader> FSettingsLoader;
};

// None for the C++Builder versions.
std::shared_ptr<IKWDelphiVersionInfoFiler> CreateVersionInfoFiler(TCompilerVersion version,
                                                                  const std::string& platformName,
                                                                  const std::string& configName,
                                                                  TExpandExpressionProc expand);

} // namespace Orvel
