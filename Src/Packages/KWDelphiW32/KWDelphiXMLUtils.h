#pragma once
// Reading and updating the settings files' XML through the core's DOM: path formats with "%s"
// places, typed reads of the first selected element with a default, and updates of existing
// elements only.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

// The MSBuild 2003 project namespace, reached through the prefix "def".
constexpr const char* kMSBuildNamespace = "http://schemas.microsoft.com/developer/msbuild/2003";

// Each "%s" of the format in turn takes the next text.
std::string FillPath(const std::string& format, const std::vector<std::string>& texts);
std::string GetXPath(const std::string& format, const std::string& a, const std::string& b);

// Loads a file into a new document; EXMLDOMError "<prefix><parser's reason>" when it does not
// parse. With `msbuild` the prefix "def" is bound to the MSBuild namespace.
std::shared_ptr<IXMLDOMDocument2> LoadXMLDocument(const std::string& fileName, const std::string& errorPrefix,
                                                  bool msbuild);
// The document written with the byte-order mark of the encoding (UTF-8 when empty).
void WriteDocumentToFile(const std::shared_ptr<IXMLDOMDocument>& doc, const std::string& fileName,
                         const std::string& encoding);

// The first node the path selects, when it is an element.
std::shared_ptr<IXMLDOMNode> SelectElement(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path);

int GetIntNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path, int def);
bool GetBooleanNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path, bool def);
std::string GetStringNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path, const std::string& def);
// "Name=text" of every selected element; the result is always empty.
std::string GetStringListNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path, TStringList& list);

void UpdateIntNode(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& format, const std::string& a,
                   const std::string& b, int value);
void UpdateStringNode(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& format, const std::string& a,
                      const std::string& b, const std::string& value);
void UpdateBoolNode(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& format, const std::string& a,
                    const std::string& b, bool value, bool asNumber);

// Text read the way every loader reads values: "1"/"true" (any case) is true.
bool XMLTextIsTrue(const std::string& text);

} // namespace Orvel
