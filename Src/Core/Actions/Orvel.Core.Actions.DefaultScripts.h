#pragma once
// Default script texts for the script events of custom action definitions, read from
// "DefaultActionScripts.xml" in the host program's folder:
//   defaultscripts/scripts[@language]/action[@type]/script[@name], the text in the first CDATA
//   section of the script element.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct IKWDefaultActionScriptProvider : virtual IInterface {
  ORVEL_INTERFACE(IKWDefaultActionScriptProvider);
  ~IKWDefaultActionScriptProvider() override;
  // The text of the matching script element (names compared exactly), or empty.
  virtual void GetDefaultScript(const std::string& language, const std::string& actionType, const std::string& scriptName,
                                std::string& script) = 0;
};

class TKWDefaultActionScriptProvider : public virtual IKWDefaultActionScriptProvider {
public:
  // Raises "Error loading DefaultActionScripts.xml : <reason>" when the file does not load.
  explicit TKWDefaultActionScriptProvider(const std::string& fileName);
  ~TKWDefaultActionScriptProvider() override;
  void GetDefaultScript(const std::string& language, const std::string& actionType, const std::string& scriptName,
                        std::string& script) override;

private:
  std::shared_ptr<IXMLDOMDocument2> FXMLDoc;
};

// The process-wide provider, created on first use; a failed creation is tried again next time.
std::shared_ptr<IKWDefaultActionScriptProvider> KWDefaultActionScriptProvider();
// The folder the file is read from (the program's folder when empty); drops the provider.
void SetDefaultActionScriptsFolder(const std::string& folder);

} // namespace Orvel
