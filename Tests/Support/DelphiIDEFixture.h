#pragma once
// IDE installations for the Delphi package's tests: a root folder per version under a temporary
// folder, and a registry store (KW_REGISTRY_HOME) whose "RootDir", "Library", "Environment
// Variables", "MUI" and "PlatformSDKs" keys point at it. The documents, configuration and option
// files live in the same temporary folder. Keys are written as the IDEs write them, so a test
// names the key it expects the package to read.
#include <filesystem>
#include <fstream>
#include <string>

#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/TempFolder.h"

namespace KWTest {

class TDelphiIDEFixture {
public:
  TDelphiIDEFixture()
      : FRegistry("KW_REGISTRY_HOME", (FTemp / "registry").c_str()),
        FDocuments("KW_DOCUMENTS_DIR", (FTemp / "docs").c_str()),
        FCommonDocuments("KW_COMMON_DOCUMENTS", (FTemp / "public").c_str()),
        FConfig("KW_CONFIG_HOME", (FTemp / "config").c_str()) {
    Orvel::TKWOptionsStore::SetFileName(Orvel::ktUser, FTemp / "user.ini");
    Orvel::TKWOptionsStore::SetFileName(Orvel::ktMachine, FTemp / "machine.ini");
    Orvel::TKWOptionsStore::ResetImages();
  }
  ~TDelphiIDEFixture() {
    Orvel::TKWOptionsStore::ResetImages();
    Orvel::TKWOptionsStore::SetFileName(Orvel::ktUser, "");
    Orvel::TKWOptionsStore::SetFileName(Orvel::ktMachine, "");
  }

  const std::string& Folder() const { return FTemp.Path(); }
  std::string operator/(const std::string& name) const { return FTemp / name; }

  // An IDE root "<tmp>/ide/<name>" with its bin folder; `ideKey` (below HKEY_LOCAL_MACHINE, as
  // "Software\Borland\Delphi\7.0") gets "RootDir" with a trailing "/".
  std::string Install(const std::string& ideKey, const std::string& name) {
    std::string root = FTemp / ("ide/" + name);
    std::filesystem::create_directories(root + "/bin");
    Orvel::RegSetString(Orvel::HKEY::HKEY_LOCAL_MACHINE, ideKey + "\\RootDir", root + "/");
    return root;
  }
  // A value below HKEY_CURRENT_USER ("Software\Embarcadero\BDS\23.0\Environment Variables\X").
  void SetUserValue(const std::string& path, const std::string& value) {
    Orvel::RegSetString(Orvel::HKEY::HKEY_CURRENT_USER, path, value);
  }

  std::string WriteFile(const std::string& name, const std::string& text) const {
    std::string path = FTemp / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

private:
  TTempFolder FTemp;
  TScopedEnv FRegistry, FDocuments, FCommonDocuments, FConfig;
};

} // namespace KWTest
