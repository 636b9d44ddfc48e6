/*
 * Reads an SDK file into an object that offers only getters, looking up each value by its element
 * name.
 */
#include "Packages/KWDelphiW32/Orvel.Delphi.PlatformSDKSupport.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Packages/KWDelphiW32/KWDelphiXMLUtils.h"

namespace Orvel {

std::shared_ptr<IPlatformSDK> TPlatformSDK::LoadFromFile(const std::string& fileName) {
  std::shared_ptr<IXMLDOMDocument2> doc;
  try {
    doc = LoadXMLDocument(fileName, "Error loading sdk file : ", true);
  } catch (const EXMLDOMError& e) {
    throw Exception(e.what());
  }
  const std::string format = "def:Project/def:PropertyGroup/def:Profile_%s";
  // Fills the name into the path, so "sysroot" looks for def:Profile_sysroot inside a
  // PropertyGroup.
  auto element = [&](const char* name) { return SelectElement(doc, FillPath(format, {name})); };
  auto name = element("sdkname");
  if (!name) throw Exception("Invalid sdk file - no name element");
  auto sysroot = element("sysroot");
  if (!sysroot) throw Exception("Invalid sdk file - no sysroot element");
  auto sdk = std::make_shared<TPlatformSDK>();
  sdk->FName = name->text();
  sdk->FSystemRoot = sysroot->text();
  // Library and framework paths are optional and stay empty when absent, unlike the name and
  // system root above, without which loading raises.
  if (auto lib = element("librarypath")) sdk->FLibPaths = lib->text();
  if (auto fw = element("frameworkroot")) sdk->FFrameworkPaths = fw->text();
  return sdk;
}

} // namespace Orvel
