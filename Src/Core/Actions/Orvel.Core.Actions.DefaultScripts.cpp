#include "Core/Actions/Orvel.Core.Actions.DefaultScripts.h"

#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

IKWDefaultActionScriptProvider::~IKWDefaultActionScriptProvider() = default;

namespace {

std::mutex gLock;
std::shared_ptr<IKWDefaultActionScriptProvider> gProvider;
std::string gFolder;

// The first child element of that name whose attribute has exactly that value. The document is
// walked rather than queried, so no name from a package can change what is selected.
std::shared_ptr<IXMLDOMElement> FindChild(const std::shared_ptr<IXMLDOMNode>& parent, const std::string& tag,
                                          const std::string& attribute, const std::string& value) {
  if (!parent) return nullptr;
  auto children = parent->childNodes();
  for (int i = 0; i < children->length(); ++i) {
    auto element = std::dynamic_pointer_cast<IXMLDOMElement>(children->item(i));
    if (!element || element->nodeName() != tag) continue;
    if (!element->getAttributeNode(attribute)) continue;
    if (element->getAttribute(attribute).AsString() == value) return element;
  }
  return nullptr;
}

} // namespace

TKWDefaultActionScriptProvider::TKWDefaultActionScriptProvider(const std::string& fileName)
    : FXMLDoc(CoFreeThreadedDOMDocument60::Create()) {
  if (!FXMLDoc->load(fileName))
    throw Exception("Error loading DefaultActionScripts.xml : " + FXMLDoc->parseError().reason);
}

TKWDefaultActionScriptProvider::~TKWDefaultActionScriptProvider() = default;

void TKWDefaultActionScriptProvider::GetDefaultScript(const std::string& language, const std::string& actionType,
                                                      const std::string& scriptName, std::string& script) {
  script.clear();
  auto root = FXMLDoc->documentElement();
  if (!root || root->nodeName() != "defaultscripts") return;
  auto scripts = FindChild(root, "scripts", "language", language);
  auto action = FindChild(scripts, "action", "type", actionType);
  auto element = FindChild(action, "script", "name", scriptName);
  if (!element) return;
  auto children = element->childNodes();
  for (int i = 0; i < children->length(); ++i) {
    auto node = children->item(i);
    if (node->nodeType() == NODE_CDATA_SECTION) {
      script = node->nodeValue().AsString();
      return;
    }
  }
}

std::shared_ptr<IKWDefaultActionScriptProvider> KWDefaultActionScriptProvider() {
  std::lock_guard guard(gLock);
  if (!gProvider) {
    std::string folder = gFolder.empty() ? TPathUtils::GetAppPath() : gFolder;
    if (folder.back() != '/') folder += '/';
    gProvider = std::make_shared<TKWDefaultActionScriptProvider>(folder + "DefaultActionScripts.xml");
  }
  return gProvider;
}

void SetDefaultActionScriptsFolder(const std::string& folder) {
  std::lock_guard guard(gLock);
  gFolder = folder;
  gProvider.reset();
}

} // namespace Orvel
