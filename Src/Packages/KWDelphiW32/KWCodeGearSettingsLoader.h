#pragma once
// The MSBuild ".dproj" of Delphi 2009 and later: a reader that resolves a value the way a build
// does for one configuration and platform (parent configurations, "$(DCC_X)" self references)
// and writes values into a configuration's own group; and the settings loader built on it.
#include <memory>
#include <string>
#include <vector>

#include "Packages/KWDelphiW32/KWDelphiSettingsLoader.h"

namespace Orvel {

struct IXMLDOMDocument2;
struct IXMLDOMNode;

class TKWCodeGearSettingsLoader : public virtual IInterface {
public:
  TKWCodeGearSettingsLoader() = default;
  explicit TKWCodeGearSettingsLoader(const std::string& platform) : FCurrentPlatform(platform) {}
  ~TKWCodeGearSettingsLoader() override = default;

  virtual std::string GetFileExt() const { return ".dproj"; }
  virtual std::string GetPersonality() const { return "Delphi.Personality"; }
  // Empty at the top of the chain.
  virtual std::string GetConfigParent(const std::string& key);

  // None when the settings file does not exist; raises "Error loading settings file : ".
  std::shared_ptr<IXMLDOMDocument2> LoadProjectSettingsFile(const std::string& projectFile);
  void LoadConfigs(const std::shared_ptr<IXMLDOMNode>& doc);
  std::string GetConfigKeyFromName(const std::string& configName) const;

  bool GetCGBooleanNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix, const std::string& key,
                             const std::string& name, bool def);
  TCodeGearTriState GetCGTriStateNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                           const std::string& key, const std::string& name, TCodeGearTriState def);
  int GetCGIntNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix, const std::string& key,
                        const std::string& name, int def);
  std::string GetCGStringNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                   const std::string& key, const std::string& name, const std::string& def);
  bool HasNode(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix, const std::string& key,
               const std::string& name);

  bool SetCGBooleanNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix, const std::string& key,
                             const std::string& name, bool value);
  bool SetCGIntNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix, const std::string& key,
                         const std::string& name, int value);
  bool SetCGNodeStringValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix, const std::string& key,
                            const std::string& name, const std::string& value);
  void EnsureConfigNode(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& key);

  const std::string& CurrentPlatform() const { return FCurrentPlatform; }

protected:
  // The parent by the configuration table and the platform suffix (the base rule).
  std::string BaseConfigParent(const std::string& key) const;
  // The element of the key's own group, when there is one.
  std::shared_ptr<IXMLDOMNode> OwnElement(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                          const std::string& key, const std::string& name) const;
  // The element found up the chain from the key; a key seen before on the walk has no parent.
  std::shared_ptr<IXMLDOMNode> FindUpChain(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                           const std::string& key, const std::string& name);
  std::string ReadString(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix, const std::string& key,
                         const std::string& name, const std::string& def, std::vector<std::string>& seen);
  std::string ParentOnWalk(const std::string& key, std::vector<std::string>& seen);

  TStringList FConfigParents;
  std::string FCurrentPlatform;
  TStringList FConfigKeys;
  TCompilerVersion FCompilerVersion = Delphi3;
};

class TKWCodeGearDelphiSettingsLoader : public TKWCodeGearSettingsLoader,
                                        public virtual IKWDelphiProjectResourcesLoader,
                                        public virtual IKWDelphiRIDLLocator,
                                        public virtual IKWDelphiSettingsLoader {
public:
  explicit TKWCodeGearDelphiSettingsLoader(TCompilerVersion version);

  std::string GetConfigParent(const std::string& key) override;
  bool LoadSettings(const std::string& projectFile, TKWUseProjectSettings settings, const std::string& configName,
                    const std::string& platformName, IDelphiCompilerOptions& options, std::string& errorMsg) override;
  bool LoadKestrumSettings(const std::string& projectFile, const std::string& platformName, TStringList& values,
                           std::string& errorMsg) override;
  bool GetProjectResources(const std::string& projectFile, TStringList& resources, std::string& errorMsg) override;
  bool GetRIDLFileName(const std::string& projectFile, std::string& ridlFile, std::string& errorMsg) override;

  void BuildPlatformConfigParents(const std::string& platformName);
  static std::string DeDupeNamespacePrefixes(const std::string& text);
  bool LoadWarningsFromCGProj(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& key,
                              IDelphiCompilerOptions& options);

private:
  // Platform name -> its parent table (key=parent lines).
  std::vector<std::pair<std::string, std::shared_ptr<TStringList>>> FPlatforms;
};

} // namespace Orvel
